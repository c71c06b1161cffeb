#pragma once

// ASCII character classes: the detectors spell letters, digits and word characters as ASCII.
namespace velmora_redact::ascii {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_alnum(char c) { return is_digit(c) || is_alpha(c); }
constexpr bool is_word(char c) { return is_alnum(c) || c == '_'; }
// Letters, digits, "_" and "-": the characters of most vendor keys and of JWT segments.
constexpr bool is_key(char c) { return is_word(c) || c == '-'; }

}  // namespace velmora_redact::ascii
