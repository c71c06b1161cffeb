#include "logs/discovery/session_files.hpp"

#include <algorithm>

#include "walk/walker.hpp"

namespace velmora::logs {
namespace {

bool has_jsonl_extension(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  if (extension.size() != 6) return false;
  std::string lower;
  for (const char c : extension) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  return lower == ".jsonl";
}

}  // namespace

std::vector<std::filesystem::path> session_files(const std::filesystem::path& folder,
                                                 std::optional<std::size_t> max_depth) {
  // Transcript folders are hidden folders themselves and are never git checkouts: walk
  // hidden entries and leave `.gitignore` files aside; `.ignore` files, git's exclude
  // files and the global ignore file still apply. Links are not followed.
  walk::Options options{.hidden = true, .git_ignore = false, .max_depth = max_depth};
  std::vector<std::filesystem::path> files;
  walk::walk(
      folder, options,
      [&](const walk::Entry& entry) {
        if (entry.kind == walk::Kind::File && has_jsonl_extension(entry.path)) files.push_back(entry.path);
      },
      [](const walk::Error&) {});  // what cannot be read is left out
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace velmora::logs
