#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::walk {

// One gitignore-style glob over "/"-separated relative paths: "*" and "?" stay within
// one component, "[...]" is a class ("!" or "^" negates), "\" escapes, and "**" as a
// whole component spans any number of folders.
class Glob {
 public:
  // The glob, or why it is malformed (an unclosed class, a trailing backslash).
  static std::expected<Glob, std::string> compile(std::string_view pattern);

  bool matches(std::string_view path) const;
  bool matches(std::u32string_view path) const;

 private:
  enum class Op { Literal, AnyChar, Star, AnyPath, AnyDirs, Class };
  struct Token {
    Op op = Op::Literal;
    char32_t literal = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
  };
  bool match_at(std::size_t token, std::size_t pos, std::u32string_view text, std::vector<signed char>& memo) const;
  bool class_matches(const Token& token, char32_t c) const;

  std::vector<Token> tokens_;
};

}  // namespace velmora::walk
