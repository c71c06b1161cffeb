#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "walk/ignore_rules.hpp"

// A recursive directory walk that honours ignore files (gitignore semantics) and glob
// overrides. Each caller picks which ignore sources apply.
namespace velmora::walk {

// Globs in gitignore syntax over paths relative to the walk's root that take precedence
// over every ignore file: "G" forces a match in (and, when any such glob exists, leaves
// out files that match none), "!G" leaves a match out. Globs may hold brace groups.
class Overrides {
 public:
  // Nothing, or why the glob is malformed.
  std::optional<std::string> add(std::string_view glob);
  Verdict match(std::string_view relative_path, bool is_dir) const;
  bool empty() const { return rules_.empty(); }

 private:
  IgnoreRules rules_;
  bool has_include_ = false;
};

struct Options {
  bool hidden = false;       // also walk entries whose name starts with "."
  bool git_ignore = true;    // `.gitignore` files, inside a git repository or not
  bool dot_ignore = true;    // `.ignore` files
  bool git_exclude = true;   // `.git/info/exclude` of a repository
  bool git_global = true;    // the user's global git ignore file
  bool parents = true;       // ignore files in the folders above the root
  std::optional<std::size_t> max_depth;  // the root's own entries are depth 1
  Overrides overrides;
};

enum class Kind { File, Dir, Symlink, Other };

struct Entry {
  std::filesystem::path path;  // the root joined with the relative path
  std::size_t depth = 0;
  Kind kind = Kind::Other;
};

struct Error {
  enum class Where {
    Folder,           // a folder (or the root) that could not be listed
    IgnoreFileAbove,  // an unreadable or malformed ignore file above the root
    IgnoreFileInside, // the same inside the walked tree, concerning its folder only
  };
  Where where = Where::Folder;
  std::filesystem::path path;
  std::string message;
};

// Walks below `root` (which itself is not reported) without following symbolic links,
// entries of a folder in ascending name order, a folder before what it holds. Ignored
// folders are not entered.
void walk(const std::filesystem::path& root, const Options& options, const std::function<void(const Entry&)>& on_entry,
          const std::function<void(const Error&)>& on_error);

// Where the user's global git ignore file is: core.excludesFile of the user's git
// configuration, else `$XDG_CONFIG_HOME/git/ignore` or `~/.config/git/ignore`.
std::optional<std::filesystem::path> global_git_ignore_path();

}  // namespace velmora::walk
