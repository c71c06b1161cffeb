/*
 * Compiles a glob into token lists and matches paths against them. compile expands the brace
 * groups into separate patterns when the syntax asks for it, and tokenize turns each pattern into
 * its own list. matches tries the lists one after another with the recursive match_at and stops at
 * the first hit. Malformed patterns are refused while compiling, so matching has no error path.
 * class_end and tokenize must agree on where a class ends, or a brace inside a class could be
 * taken for a group.
 */
#include "walk/glob.hpp"

#include "text/utf8.hpp"

namespace velmora::walk {

namespace {

// A pattern's brace groups never expand to more alternatives than this.
constexpr std::size_t kMaxAlternatives = 1024;

// Index just past the "]" closing the class that opens at `open`, or npos.
std::size_t class_end(std::u32string_view p, std::size_t open) {
  // A "]" right after the "[" or after the negation sign is a member, not the end: in "[]a]" the
  // class closes at index 3 and the result is 4. A backslash hides the character after it.
  std::size_t j = open + 1;
  if (j < p.size() && (p[j] == U'!' || p[j] == U'^')) ++j;
  for (bool first = true; j < p.size(); ++j, first = false) {
    if (p[j] == U'\\') {
      ++j;
    } else if (p[j] == U']' && !first) {
      return j + 1;
    }
  }
  return std::u32string_view::npos;
}

// Every pattern the brace groups of `p` stand for, leftmost group first.
std::expected<std::vector<std::u32string>, std::string> expand_braces(std::u32string_view p) {
  // Finds the first group, splits it at its own commas, and sets each choice between the text
  // before and after the group; recursion expands the groups that are left. "a{b,c{d,e}}f" has the
  // choices "b" and "c{d,e}", which give "abf" and "ac{d,e}f", and in the end "abf", "acdf" and
  // "acef". An empty group has one empty choice, so "x{}y" becomes "xy".
  std::size_t open = std::u32string_view::npos;
  for (std::size_t i = 0; i < p.size() && open == std::u32string_view::npos; ++i) {
    if (p[i] == U'\\') {
      ++i;
    } else if (p[i] == U'[') {
      const std::size_t end = class_end(p, i);
      if (end == std::u32string_view::npos) break;  // the tokenizer reports it
      i = end - 1;
    } else if (p[i] == U'{') {
      open = i;
    }
  }
  if (open == std::u32string_view::npos) return std::vector<std::u32string>{std::u32string(p)};

  std::vector<std::u32string_view> choices;
  std::size_t depth = 0, start = open + 1, close = std::u32string_view::npos;
  for (std::size_t i = open + 1; i < p.size() && close == std::u32string_view::npos; ++i) {
    const char32_t c = p[i];
    if (c == U'\\') {
      ++i;
    } else if (c == U'[') {
      const std::size_t end = class_end(p, i);
      if (end != std::u32string_view::npos) i = end - 1;
    } else if (c == U'{') {
      // While depth is above zero, commas and closing braces belong to an inner group and stay in
      // the choice for the recursion to split.
      ++depth;
    } else if (c == U'}' && depth > 0) {
      --depth;
    } else if (c == U'}' || (c == U',' && depth == 0)) {
      choices.push_back(p.substr(start, i - start));
      start = i + 1;
      if (c == U'}') close = i;
    }
  }
  if (close == std::u32string_view::npos) return std::unexpected(std::string("unclosed brace group"));

  std::vector<std::u32string> out;
  for (const auto choice : choices) {
    std::u32string joined(p.substr(0, open));
    joined += choice;
    joined += p.substr(close + 1);
    auto expanded = expand_braces(joined);
    if (!expanded) return expanded;
    for (auto& one : *expanded) {
      // Checked before each push, so exactly 1024 patterns still pass. The inner calls keep the
      // same limit, which bounds every list they return.
      if (out.size() == kMaxAlternatives) {
        return std::unexpected("brace groups expand to more than " + std::to_string(kMaxAlternatives) + " patterns");
      }
      out.push_back(std::move(one));
    }
  }
  return out;
}

}  // namespace

std::expected<Glob, std::string> Glob::compile(std::string_view pattern_text, Syntax syntax) {
  const std::u32string pattern = utf8::scalars(pattern_text);
  std::vector<std::u32string> patterns{pattern};
  if (syntax == Syntax::Braces) {
    auto expanded = expand_braces(pattern);
    if (!expanded) return std::unexpected(std::move(expanded.error()));
    patterns = std::move(*expanded);
  }
  Glob glob;
  for (const auto& one : patterns) {
    auto tokens = tokenize(one);
    if (!tokens) return std::unexpected(std::move(tokens.error()));
    glob.alternatives_.push_back(std::move(*tokens));
  }
  return glob;
}

std::expected<Glob::Tokens, std::string> Glob::tokenize(std::u32string_view p) {
  Tokens tokens;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char32_t c = p[i];
    if (c == U'*') {
      const bool double_star = i + 1 < p.size() && p[i + 1] == U'*';
      const bool starts_component = i == 0 || p[i - 1] == U'/';
      const std::size_t after = double_star ? i + 2 : i + 1;
      const bool ends_component = after == p.size() || p[after] == U'/';
      if (double_star && starts_component && ends_component) {
        if (after == p.size()) {
          tokens.push_back({.op = Op::AnyPath});  // "a/**": everything inside
        } else {
          tokens.push_back({.op = Op::AnyDirs});  // "**/": zero or more folders
          i = after;                              // the "/" is part of AnyDirs
          continue;
        }
        // The loop's own ++i then lands just past the stars.
        i = after - 1;
        continue;
      }
      tokens.push_back({.op = Op::Star});
      i = after - 1;
    } else if (c == U'?') {
      tokens.push_back({.op = Op::AnyChar});
    } else if (c == U'\\') {
      if (i + 1 == p.size()) return std::unexpected(std::string("a trailing backslash escapes nothing"));
      tokens.push_back({.op = Op::Literal, .literal = p[++i]});
    } else if (c == U'[') {
      Token token{.op = Op::Class};
      std::size_t j = i + 1;
      if (j < p.size() && (p[j] == U'!' || p[j] == U'^')) {
        token.negated = true;
        ++j;
      }
      bool closed = false;
      for (bool first = true; j < p.size(); first = false) {
        char32_t lo = p[j];
        if (lo == U']' && !first) {
          closed = true;
          break;
        }
        if (lo == U'\\' && j + 1 < p.size()) lo = p[++j];
        char32_t hi = lo;
        // A "-" makes a range only when a character other than "]" follows it: "[a-c]" holds the
        // range a to c, "[a-]" the two single characters "a" and "-".
        if (j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']') {
          j += 2;
          hi = p[j];
          if (hi == U'\\' && j + 1 < p.size()) hi = p[++j];
        }
        if (hi < lo) return std::unexpected(std::string("a character range runs backwards"));
        token.ranges.emplace_back(lo, hi);
        ++j;
      }
      if (!closed) return std::unexpected(std::string("unclosed character class"));
      tokens.push_back(std::move(token));
      // j is on the closing "]", which the loop's ++i steps over.
      i = j;
    } else {
      tokens.push_back({.op = Op::Literal, .literal = c});
    }
  }
  return tokens;
}

// A slash is refused before the negation is applied, so that even "[!a]" cannot match across a
// component boundary.
bool Glob::class_matches(const Token& token, char32_t c) {
  if (c == U'/') return false;
  bool in = false;
  for (const auto& [lo, hi] : token.ranges) in = in || (c >= lo && c <= hi);
  return in != token.negated;
}

bool Glob::matches(std::string_view path) const { return matches(utf8::scalars(path)); }

bool Glob::matches(std::u32string_view text) const {
  std::vector<signed char> memo;
  for (const auto& tokens : alternatives_) {
    // One cell for each pair of token index and position, both ends included: 3 tokens and 5
    // characters need 4 * 6 = 24 cells. The cells mean something else for each token list, so they
    // all go back to -1, not yet known, before the next one.
    memo.assign((tokens.size() + 1) * (text.size() + 1), -1);
    if (match_at(tokens, 0, 0, text, memo)) return true;
  }
  return false;
}

// Backtracking over the tokens, memoised per (token, position) so it stays polynomial.
bool Glob::match_at(const Tokens& tokens, std::size_t t, std::size_t pos, std::u32string_view text,
                    std::vector<signed char>& memo) {
  // The reference stays valid through the recursive calls because none of them resizes the memo.
  signed char& seen = memo[t * (text.size() + 1) + pos];
  if (seen >= 0) return seen != 0;
  bool result = false;
  if (t == tokens.size()) {
    result = pos == text.size();
  } else {
    const Token& token = tokens[t];
    switch (token.op) {
      case Op::Literal:
        result = pos < text.size() && text[pos] == token.literal && match_at(tokens, t + 1, pos + 1, text, memo);
        break;
      case Op::AnyChar:
        result = pos < text.size() && text[pos] != U'/' && match_at(tokens, t + 1, pos + 1, text, memo);
        break;
      case Op::Class:
        result = pos < text.size() && class_matches(token, text[pos]) && match_at(tokens, t + 1, pos + 1, text, memo);
        break;
      case Op::Star:
        // Tries the empty run first, then one character more each time, and gives up in front of a
        // slash or at the end of the text.
        for (std::size_t end = pos;; ++end) {
          if (match_at(tokens, t + 1, end, text, memo)) {
            result = true;
            break;
          }
          if (end == text.size() || text[end] == U'/') break;
        }
        break;
      case Op::AnyPath:
        result = pos < text.size();  // "a/**" holds what is inside a, not a itself
        break;
      case Op::AnyDirs:
        result = match_at(tokens, t + 1, pos, text, memo);
        for (std::size_t end = pos; !result && end < text.size(); ++end) {
          if (text[end] == U'/') result = match_at(tokens, t + 1, end + 1, text, memo);
        }
        break;
    }
  }
  seen = result ? 1 : 0;
  return result;
}

}  // namespace velmora::walk
