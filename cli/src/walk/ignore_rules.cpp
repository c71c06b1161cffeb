/*
 * Turns lines of ignore-file text into a list of compiled patterns and judges paths against it.
 * add takes the markers off a line, keeps them as flags and compiles the rest as a glob; parse
 * feeds it one line at a time. The order of adding must be kept, since it decides which pattern
 * wins in match.
 */
#include "walk/ignore_rules.hpp"

#include <algorithm>

#include "text/utf8.hpp"

namespace velmora::walk {

IgnoreRules IgnoreRules::parse(std::string_view text, std::vector<std::string>* problems) {
  IgnoreRules rules;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    if (auto problem = rules.add(line); problem && problems) problems->push_back(*problem);
  }
  return rules;
}

std::optional<std::string> IgnoreRules::add(std::string_view line, Glob::Syntax syntax) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.empty() || line.starts_with('#')) return std::nullopt;
  // Trailing spaces go unless a backslash keeps the last one.
  while (line.ends_with(' ') && !(line.size() >= 2 && line[line.size() - 2] == '\\')) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;

  bool negated = false;
  if (line.starts_with('!')) {
    negated = true;
    line.remove_prefix(1);
  } else if (line.starts_with("\\!") || line.starts_with("\\#")) {
    // Only the backslash goes, so the pattern begins with a literal "!" or "#".
    line.remove_prefix(1);
  }
  bool dir_only = false;
  if (line.ends_with('/') && !line.ends_with("\\/")) {
    dir_only = true;
    line.remove_suffix(1);
  }
  // Tested after the trailing slash is gone but before a leading one is: "build/" is matched
  // against the basename at any depth, while "/build" and "a/b" are matched against the whole
  // relative path.
  const bool anchored = line.find('/') != line.npos;
  if (line.starts_with('/')) line.remove_prefix(1);
  if (line.empty()) return std::nullopt;

  auto glob = Glob::compile(line, syntax);
  if (!glob) return "`" + std::string(line) + "`: " + glob.error();
  patterns_.push_back({std::move(*glob), negated, dir_only, !anchored});
  return std::nullopt;
}

Verdict IgnoreRules::match(std::string_view relative_path_text, bool is_dir) const {
  if (patterns_.empty()) return Verdict::None;
  const std::u32string relative_path = utf8::scalars(relative_path_text);
  const auto slash = relative_path.rfind(U'/');
  const std::u32string_view basename =
      slash == relative_path.npos ? std::u32string_view(relative_path) : std::u32string_view(relative_path).substr(slash + 1);
  // Runs backwards, so the first hit is the last matching pattern: after "*.log" and "!keep.log",
  // the file "keep.log" is whitelisted.
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
    if (it->dir_only && !is_dir) continue;
    if (it->glob.matches(it->basename_only ? basename : std::u32string_view(relative_path))) {
      return it->negated ? Verdict::Whitelist : Verdict::Ignore;
    }
  }
  return Verdict::None;
}

bool IgnoreRules::has_whitelist() const {
  return std::any_of(patterns_.begin(), patterns_.end(), [](const Pattern& p) { return p.negated; });
}

}  // namespace velmora::walk
