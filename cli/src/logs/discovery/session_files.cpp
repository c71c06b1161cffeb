#include "logs/discovery/session_files.hpp"

#include <algorithm>
#include <system_error>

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
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // Links to folders are not followed, so a link loop cannot make the walk endless.
  std::filesystem::recursive_directory_iterator walk(folder, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
  if (error) return files;
  for (const std::filesystem::recursive_directory_iterator end; walk != end; walk.increment(error)) {
    // Unreadable folders are skipped by the walk itself; any other failure ends the walk
    // with what was found so far.
    if (error) break;
    const std::size_t depth = static_cast<std::size_t>(walk.depth()) + 1;
    if (max_depth && depth >= *max_depth) walk.disable_recursion_pending();
    if (max_depth && depth > *max_depth) continue;
    // The entry itself, not what a link points to: links are walked past like folders are.
    std::error_code status_error;
    if (walk->is_regular_file(status_error) && !walk->is_symlink(status_error) && has_jsonl_extension(walk->path())) {
      files.push_back(walk->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace velmora::logs
