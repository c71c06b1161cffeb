/*
 * Finds a top-level member by walking the text instead of parsing it into values, so a number
 * keeps its exact spelling. raw_member steps through key, colon, value and comma, and Scanner
 * jumps over a nested value whole, so members inside it are never compared. The views returned
 * point into object_text and are valid only as long as it is.
 */
#include "mcp/raw_member.hpp"

#include <nlohmann/json.hpp>

namespace velmora::mcp {
namespace {

// Walks valid JSON text; every step starts at a value or a structural character.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Blanks are skipped even when the answer is false, so after a true answer step() consumes
  // exactly the character asked about.
  bool at(char c) {
    skip_blanks();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  void step() { ++pos_; }

  // One whole value: its text.
  std::string_view value() {
    skip_blanks();
    const std::size_t start = pos_;
    if (pos_ >= text_.size()) return {};
    const char c = text_[pos_];
    if (c == '"') {
      skip_string();
    } else if (c == '{' || c == '[') {
      skip_nested();
    } else {
      // Numbers, true, false and null have no closing mark, so they run up to a delimiter, a blank
      // or the end of the text.
      while (pos_ < text_.size() && std::string_view(",}] \t\r\n").find(text_[pos_]) == std::string_view::npos) {
        ++pos_;
      }
    }
    return text_.substr(start, pos_ - start);
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos) ++pos_;
  }
  void skip_string() {
    for (++pos_; pos_ < text_.size() && text_[pos_] != '"'; ++pos_) {
      // Passes over the escaped character, so \" does not end the string.
      if (text_[pos_] == '\\') ++pos_;
    }
    ++pos_;
  }
  void skip_nested() {
    // One counter serves braces and brackets, since valid JSON pairs them correctly. Strings are
    // skipped whole, so the "]" in {"z":"]"} does not lower it.
    int depth = 0;
    do {
      const char c = text_[pos_];
      if (c == '"') {
        skip_string();
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++pos_;
    } while (depth > 0 && pos_ < text_.size());
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// A member name as written (with its quotes) against the plain name.
bool names(std::string_view quoted, std::string_view name) {
  const std::string_view inner = quoted.substr(1, quoted.size() - 2);
  if (inner.find('\\') == std::string_view::npos) return inner == name;
  const auto decoded = nlohmann::json::parse(quoted, nullptr, false);
  return decoded.is_string() && decoded.get_ref<const std::string&>() == name;
}

}  // namespace

std::optional<std::string_view> raw_member(std::string_view object_text, std::string_view name) {
  Scanner scan(object_text);
  if (!scan.at('{')) return std::nullopt;
  scan.step();
  std::optional<std::string_view> found;
  while (!scan.at('}')) {
    const std::string_view key = scan.value();
    if (key.size() < 2 || !scan.at(':')) return std::nullopt;
    scan.step();
    const std::string_view value = scan.value();
    if (names(key, name)) found = value;
    if (scan.at(',')) {
      scan.step();
    } else if (!scan.at('}')) {
      return std::nullopt;
    }
  }
  return found;
}

}  // namespace velmora::mcp
