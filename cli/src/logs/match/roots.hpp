#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error.hpp"
#include "logs/detail.hpp"
#include "logs/optin/allowlist.hpp"

// Opted-in roots: folder paths (canonical, no trailing "/") or `hivemoor://` roots.
namespace velmora::logs {

// The root text stored for a path or root the user names ("." for the current folder).
Result<std::string> target_of(std::string_view argument);

// The canonical form's text, or the path's own text when it cannot be canonicalised.
std::string canonical_text(const std::filesystem::path& path);

// "." and ".." resolved and separators collapsed, without touching the file system.
std::filesystem::path lexically_absolute(const std::filesystem::path& path);
std::string lexical(const std::filesystem::path& path);

// Whether `root` contains `path`: the root itself or anything below it, by whole components.
bool is_inside(std::string_view path, std::string_view root);

// Whether the working directory lies inside any opted-in root, as written or canonicalised.
bool cwd_opted_in(std::string_view cwd, const std::set<std::string>& allowed);

// The smallest level that a session's working directories yield; full when none yields one.
Detail detail_for_cwds(const AllowlistFile& file, const std::vector<std::string>& cwds);

// The opted-in roots that contain the path as written or canonicalised, ascending.
std::vector<std::string> enclosing_roots(const AllowlistFile& file, std::string_view path);

// The deepest enclosing root with a workspace entry, and that entry.
std::optional<std::pair<std::string, std::string>> nearest_explicit(const AllowlistFile& file,
                                                                    std::string_view path);

// Gives every nested root that inherits `root`'s workspace entry an entry of its own, so
// that removing `root`'s entry does not change where they send.
void pin_nested_children(AllowlistFile& file, const std::string& root);

}  // namespace velmora::logs
