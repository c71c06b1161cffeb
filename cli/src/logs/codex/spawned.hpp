#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logs/record/record.hpp"

namespace velmora::logs {
namespace codex {

// A child thread, as the first line of its rollout names it.
struct Spawned {
  std::string parent_thread_id;
  std::string agent_path;
  std::string agent_role;
  std::string agent_nickname;

  friend bool operator==(const Spawned&, const Spawned&) = default;
};

// The child thread a rollout's first line describes, if it is one.
std::optional<Spawned> spawned(std::string_view first_line);

// Hangs a child thread's finished record under the parent's call that spawned it, or
// under a new spawn call placed by the child's start time when no call is free.
void attach(SessionRecord& parent, SessionRecord child, const Spawned& spawned);

}  // namespace codex

// The Codex child-thread rollouts of a run, by the thread that spawned them.
class CodexSpawns {
 public:
  using Entry = std::pair<std::filesystem::path, codex::Spawned>;

  // Reads the first line of every rollout under the sessions folder; never fails.
  static CodexSpawns index(const std::filesystem::path& sessions);

  // Reads and hangs the record's child threads, theirs inside them, down to a fixed depth.
  // Each thread is hung once: one that is already on the way down, or already hung
  // elsewhere (a child rollout that names itself or an ancestor), is left out.
  void attach(SessionRecord& record) const;

  const std::map<std::string, std::vector<Entry>, std::less<>>& by_parent() const { return by_parent_; }
  // The child rollouts; they reach the upload inside their parent, never on their own.
  const std::set<std::filesystem::path>& children() const { return children_; }

 private:
  void attach(SessionRecord& record, std::uint32_t depth, std::set<std::string, std::less<>>& hung) const;

  std::map<std::string, std::vector<Entry>, std::less<>> by_parent_;
  std::set<std::filesystem::path> children_;
};

}  // namespace velmora::logs
