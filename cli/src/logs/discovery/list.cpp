/*
 * Gathers session files from three sources into one list. list_files walks the Claude and Codex
 * folders, each sorted by path, then asks for the colonies and appends what colony_files returns.
 * Only the colony part is ordered by time, and that order runs across colonies, so files of
 * different colonies can interleave.
 */
#include "logs/discovery/list.hpp"

#include <algorithm>
#include <system_error>

#include "logs/discovery/session_files.hpp"
#include "logs/match/roots.hpp"

namespace velmora::logs {

std::vector<ListedFile> colony_files(const std::vector<hivemoor::Colony>& colonies, const AllowlistFile& allowlist,
                                     bool all_colonies) {
  struct Timed {
    std::optional<std::filesystem::file_time_type> modified;
    ListedFile file;
  };
  std::vector<Timed> found;
  for (const auto& colony : colonies) {
    if (!all_colonies && !cwd_opted_in(colony.root, allowlist.allowed)) continue;
    // Depth 1 takes only files lying directly in the colony's transcript folder.
    for (auto& path : session_files(colony.transcripts, 1)) {
      std::error_code ec;
      const auto modified = std::filesystem::last_write_time(path, ec);
      // The time is read before this line because the path is moved from here. A file whose time
      // cannot be read is kept, with an empty time.
      found.push_back({ec ? std::nullopt : std::optional(modified), {Agent::ClaudeCode, std::move(path), colony}});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Timed& a, const Timed& b) {
    // An empty optional compares less than any value, which gives the order; equal times, or two
    // empty ones, fall through to the path.
    if (a.modified != b.modified) return a.modified < b.modified;  // no time sorts first
    return a.file.path < b.file.path;
  });
  std::vector<ListedFile> files;
  files.reserve(found.size());
  for (auto& timed : found) files.push_back(std::move(timed.file));
  return files;
}

Result<std::vector<ListedFile>> list_files(const std::filesystem::path& claude_dir,
                                           const std::filesystem::path& codex_dir,
                                           const std::optional<std::filesystem::path>& hivemoor_dir,
                                           const AllowlistFile& allowlist, bool all_colonies) {
  std::vector<ListedFile> files;
  // Depth 2 reaches "p/a.jsonl" but not "p/a/subagents/agent-1.jsonl", which lies at depth 4.
  for (auto& path : session_files(claude_dir, 2)) files.push_back({Agent::ClaudeCode, std::move(path), std::nullopt});
  for (auto& path : session_files(codex_dir)) files.push_back({Agent::Codex, std::move(path), std::nullopt});
  if (hivemoor_dir) {
    auto colonies = hivemoor::colonies(*hivemoor_dir);
    // An unreadable colony index fails the whole listing, and the files already found are dropped.
    if (!colonies) return err(colonies.error());
    auto colony = colony_files(*colonies, allowlist, all_colonies);
    files.insert(files.end(), std::make_move_iterator(colony.begin()), std::make_move_iterator(colony.end()));
  }
  return files;
}

}  // namespace velmora::logs
