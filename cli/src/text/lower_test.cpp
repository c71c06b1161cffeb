/*
 * Runs lower over a table covering accents, a mapping that grows, sigma by position and a letter
 * beyond U+FFFF.
 */
#include "text/lower.hpp"

#include <gtest/gtest.h>

namespace velmora::utf8 {
namespace {

TEST(Lower, FullUnicodeMappings) {
  // Rows such as "ÉTÉ" need the C.UTF-8 locale; without it lower_one returns these letters
  // unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"ÉTÉ", "été"},
      {"Hello WORLD", "hello world"},
      {"İstanbul", "i\u0307stanbul"},
      {"ΟΔΟΣ ΣΟΦΟΣ", "\u03bf\u03b4\u03bf\u03c2 \u03c3\u03bf\u03c6\u03bf\u03c2"},
      {"Σ", "σ"},
      {"ǅ", "ǆ"},
      {"𐐀", "𐐨"},
      {"ẞ", "ß"},
      {"K", "k"},  // the Kelvin sign
      {"already lower 123", "already lower 123"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(lower(in), out) << in;
}

}  // namespace
}  // namespace velmora::utf8
