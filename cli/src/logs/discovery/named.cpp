/*
 * Turns the files named by the user into canonical paths and checks them against the listing.
 * resolve_only runs first, and its set is what check_named expects, since both sides must be
 * canonical for links and relative paths to match.
 */
#include "logs/discovery/named.hpp"

#include <system_error>

#include <fmt/format.h>

#include "fs/path_text.hpp"

namespace velmora::logs {

Result<std::set<std::filesystem::path>> resolve_only(const std::vector<std::filesystem::path>& paths) {
  std::set<std::filesystem::path> named;
  for (const auto& path : paths) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(path, ec);
    if (ec) return err(fmt::format("--session {}: {}", fs::path_text(path), ec.message()));
    named.insert(std::move(canonical));
  }
  return named;
}

Result<> check_named(const std::vector<ListedFile>& listed,
                     const std::optional<std::set<std::filesystem::path>>& named,
                     const std::filesystem::path& claude_dir, const std::filesystem::path& codex_dir) {
  if (!named) return {};
  std::set<std::filesystem::path> found;
  for (const auto& file : listed) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(file.path, ec);
    // A listed file that no longer resolves, for example because it was deleted after the listing,
    // is compared by its listed path instead.
    const auto& key = ec ? file.path : canonical;
    if (named->contains(key)) found.insert(key);
  }
  // The set is walked in path order, so the file reported is the first unmatched one by path, not
  // by position on the command line.
  for (const auto& path : *named) {
    if (found.contains(path)) continue;
    return err(fmt::format("--session {}: not a session file under {} or {}, or in an opted-in colony",
                           fs::path_text(path), fs::path_text(claude_dir), fs::path_text(codex_dir)));
  }
  return {};
}

}  // namespace velmora::logs
