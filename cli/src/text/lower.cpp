/*
 * Lower-cases text by decoding it to scalars, mapping each one and encoding the result again. Two
 * characters are handled in lower itself, because their result is longer or depends on the
 * neighbours; the rest go through lower_one.
 */
#include "text/lower.hpp"

#include <locale.h>
#include <wctype.h>

#include "text/utf8.hpp"

namespace velmora::utf8 {
namespace {

// The C library's Unicode case tables; ASCII only when the UTF-8 locale is missing.
locale_t unicode_ctype() {
  // Created on first use and kept for the life of the process, shared by lower_one and is_cased.
  static const locale_t ctype = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return ctype;
}

char32_t lower_one(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
  const locale_t ctype = unicode_ctype();
  return ctype == locale_t{} ? c : static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), ctype));
}

bool is_cased(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
  const locale_t ctype = unicode_ctype();
  if (ctype == locale_t{}) return false;
  const auto w = static_cast<wint_t>(c);
  return iswupper_l(w, ctype) || iswlower_l(w, ctype);
}

}  // namespace

std::string lower(std::string_view text) {
  const std::u32string chars = scalars(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == U'\u0130') {
      append(out, U'i');
      append(out, U'\u0307');
    } else if (c == U'\u03A3') {
      // Only direct neighbours count: the Σ ending "ΟΔΟΣ" follows a letter and precedes a blank,
      // so it becomes ς, while a lone Σ becomes σ.
      const bool after_letter = i > 0 && is_cased(chars[i - 1]);
      const bool before_letter = i + 1 < chars.size() && is_cased(chars[i + 1]);
      append(out, after_letter && !before_letter ? U'\u03C2' : U'\u03C3');
    } else {
      append(out, lower_one(c));
    }
  }
  return out;
}

}  // namespace velmora::utf8
