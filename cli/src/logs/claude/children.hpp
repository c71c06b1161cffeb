#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "logs/record/record.hpp"

// Subagent transcripts Claude Code writes beside a session file, and hanging them under
// the calls that launched them.
namespace velmora::logs::claude {

// What a subagent's meta file says; keys of the wrong type or empty read as absent.
struct ChildMeta {
  std::optional<std::string> parent_agent_id;
  std::optional<std::string> tool_use_id;
  std::string agent_type;
  std::string description;
};

// One subagent transcript: its id (the file name without "agent-" and ".jsonl"), its file,
// and its meta file's content. The transcript itself is read when it is attached, one at a
// time, so that a session with many large subagents never holds their texts at once.
struct Child {
  std::string id;
  std::filesystem::path path;
  ChildMeta meta;
};

// The subagent transcripts of a session file, in file-name order; never fails.
std::vector<Child> children(const std::filesystem::path& session_file);

// Reads each child and hangs it, nested to any depth, under the call that launched it.
void attach(SessionRecord& session, const std::vector<Child>& children);

}  // namespace velmora::logs::claude
