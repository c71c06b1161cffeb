#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::walk {

// One gitignore-style glob over "/"-separated relative paths: "*" and "?" stay within
// one component, "[...]" is a class ("!" or "^" negates), "\" escapes, and "**" as a
// whole component spans any number of folders. With `Syntax::Braces`, "{a,b}" also
// matches either alternative (groups may nest).
class Glob {
 public:
  enum class Syntax { Plain, Braces };

  // The glob, or why it is malformed (an unclosed class or brace group, a trailing backslash).
  static std::expected<Glob, std::string> compile(std::string_view pattern, Syntax syntax = Syntax::Plain);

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
  using Tokens = std::vector<Token>;

  static std::expected<Tokens, std::string> tokenize(std::u32string_view pattern);
  static bool match_at(const Tokens& tokens, std::size_t token, std::size_t pos, std::u32string_view text,
                       std::vector<signed char>& memo);
  static bool class_matches(const Token& token, char32_t c);

  // One token list per alternative of the brace groups; a match of any one is a match.
  std::vector<Tokens> alternatives_;
};

}  // namespace velmora::walk
