#pragma once

#include <array>

// ASCII character classes: the detectors spell letters, digits and word characters as ASCII.
namespace velmora_redact::ascii {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_alnum(char c) { return is_digit(c) || is_alpha(c); }
constexpr bool is_word(char c) { return is_alnum(c) || c == '_'; }
// Letters, digits, "_" and "-": the characters of most vendor keys and of JWT segments.
constexpr bool is_key(char c) { return is_word(c) || c == '-'; }

// A class of bytes as a table: one load per byte in the scanners' inner loops.
struct ByteSet {
  std::array<bool, 256> member{};
  constexpr bool operator()(char c) const { return member[static_cast<unsigned char>(c)]; }
};

template <class Predicate>
constexpr ByteSet byte_set(Predicate predicate) {
  ByteSet set;
  for (int b = 0; b < 256; ++b) set.member[static_cast<std::size_t>(b)] = predicate(static_cast<char>(b));
  return set;
}

}  // namespace velmora_redact::ascii
