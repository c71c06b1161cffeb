/*
 * Validates, repairs, measures and cuts UTF-8 text. The well-formedness rules sit in
 * sequence_length, and valid, lossy and the trim functions rest on it, so they agree on what a
 * whole character is. The counting and cutting functions look only at continuation bytes, and
 * next_scalar goes by the lead byte alone, so these expect valid text. Input that may be broken
 * goes through lossy first, as scalars does.
 */
#include "text/utf8.hpp"

#include <cstdint>

namespace velmora::utf8 {
namespace {

// Continuation bytes have the form 10xxxxxx.
bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid sequence starting at `i`, or 0 when invalid. On failure,
// `maximal` receives the length of the maximal subpart of an ill-formed sequence
// (the bytes that one U+FFFD replaces), always at least 1.
std::size_t sequence_length(std::string_view s, std::size_t i, std::size_t& maximal) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  maximal = 1;
  if (b0 < 0x80) return 1;
  std::size_t need;
  // Some lead bytes narrow the range of the first continuation byte; later ones may use the full
  // 0x80 to 0xBF.
  unsigned char lo = 0x80, hi = 0xBF;
  // 0xC0 and 0xC1 could only start overlong forms, so they end in the invalid branch, as does a
  // continuation byte without a lead.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    // Below 0xA0 the value would fit in two bytes or fewer: E0 80 AF would be an overlong "/".
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    // Below 0x90 the value would fit in three bytes.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i + k]);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (b < l || b > h) return 0;
    // Grows only with accepted bytes: for E2 82 followed by "z" it stops at 2, so one U+FFFD
    // replaces E2 82 and the "z" survives.
    maximal = k + 1;
  }
  return need + 1;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

bool valid(std::string_view bytes) {
  std::size_t i = 0, maximal = 0;
  while (i < bytes.size()) {
    // Skip ASCII runs quickly: most text is ASCII.
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    if (i == bytes.size()) break;
    const std::size_t n = sequence_length(bytes, i, maximal);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string lossy(std::string_view bytes) {
  if (valid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0, maximal = 0;
  while (i < bytes.size()) {
    const std::size_t n = sequence_length(bytes, i, maximal);
    if (n == 0) {
      out += kReplacement;
      i += maximal;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

namespace {

// Decodes the scalar ending just before `end` in valid-or-not text; returns its start,
// or `end` when the bytes there are not one whole valid character.
std::size_t previous_start(std::string_view s, std::size_t end) {
  // Needs end above 0. The loop steps back over at most three continuation bytes to a possible
  // lead byte.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && is_continuation(static_cast<unsigned char>(s[start]))) --start;
  std::size_t maximal = 0;
  // The length must match exactly: for "a" and a stray 0x80 the candidate is "a", whose length 1
  // is not 2, so end is returned.
  return sequence_length(s, start, maximal) == end - start ? start : end;
}

char32_t decode_at(std::string_view s, std::size_t i, std::size_t n) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (n == 1) return b0;
  // The mask keeps the lead byte's payload bits: for E2 82 AC, n is 3 and the mask 0x0F, leaving
  // 2, and the loop then builds 0x20AC.
  char32_t c = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return c;
}

}  // namespace

std::string_view trim_start(std::string_view text) {
  std::size_t i = 0, maximal = 0;
  while (i < text.size()) {
    const std::size_t n = sequence_length(text, i, maximal);
    // An invalid byte counts as text and stops the trimming, so it is kept.
    if (n == 0 || !is_white_space(decode_at(text, i, n))) break;
    i += n;
  }
  return text.substr(i);
}

std::string_view trim_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = previous_start(text, end);
    if (start == end || !is_white_space(decode_at(text, start, end - start))) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::size_t count_scalars(std::string_view text) {
  std::size_t count = 0;
  // In valid text each character has exactly one byte that is not a continuation.
  for (char c : text) count += !is_continuation(static_cast<unsigned char>(c));
  return count;
}

std::size_t floor_boundary(std::string_view text, std::size_t index) {
  if (index >= text.size()) return text.size();
  while (index > 0 && is_continuation(static_cast<unsigned char>(text[index]))) --index;
  return index;
}

std::size_t ceil_boundary(std::string_view text, std::size_t index) {
  while (index < text.size() && is_continuation(static_cast<unsigned char>(text[index]))) ++index;
  return index < text.size() ? index : text.size();
}

std::string_view prefix_scalars(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!is_continuation(static_cast<unsigned char>(text[i]))) {
      // The cut falls at the first byte of the character after the last wanted one, so no
      // character is split.
      if (seen == count) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

char32_t next_scalar(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  // Needs pos at the first byte of a whole character; the bytes that follow are read without a
  // length check.
  const std::size_t n = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  const char32_t c = decode_at(text, pos, n);
  pos += n;
  return c;
}

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u32string scalars(std::string_view bytes) {
  // Repairing first gives next_scalar the whole sequences it needs.
  const std::string valid = lossy(bytes);
  std::u32string out;
  for (std::size_t pos = 0; pos < valid.size();) out.push_back(next_scalar(valid, pos));
  return out;
}

}  // namespace velmora::utf8
