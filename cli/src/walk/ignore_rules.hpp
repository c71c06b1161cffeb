#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "walk/glob.hpp"

namespace velmora::walk {

enum class Verdict { None, Ignore, Whitelist };

// The patterns of one ignore file (gitignore syntax), matched against paths relative to
// the folder the file applies to; the last matching pattern decides.
class IgnoreRules {
 public:
  // Parses the file's text; malformed patterns are left out and described in `problems`.
  static IgnoreRules parse(std::string_view text, std::vector<std::string>* problems = nullptr);

  // Adds one pattern; the description of the problem when it is malformed. Ignore files
  // have no brace groups; overrides may ask for them.
  std::optional<std::string> add(std::string_view line, Glob::Syntax syntax = Glob::Syntax::Plain);

  Verdict match(std::string_view relative_path, bool is_dir) const;
  bool empty() const { return patterns_.empty(); }
  bool has_whitelist() const;

 private:
  struct Pattern {
    Glob glob;
    bool negated;
    bool dir_only;
    bool basename_only;
  };
  std::vector<Pattern> patterns_;
};

}  // namespace velmora::walk
