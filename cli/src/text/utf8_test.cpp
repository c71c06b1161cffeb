/*
 * Checks the UTF-8 helpers against hand-written byte sequences: validity and repair over one
 * table, then trimming, then counting and cutting around characters of one to four bytes.
 */
#include "text/utf8.hpp"

#include <gtest/gtest.h>

namespace velmora::utf8 {
namespace {

struct Sample {
  const char* name;
  std::string bytes;
  bool valid;
  std::string lossy;
};

// A std::string, so that the rows can join copies with +.
const std::string R = "\xEF\xBF\xBD";

// Each R stands for one maximal invalid subpart: E2 82 before "z" gives a single R, while ED A0 80
// gives three, since A0 is refused right after ED and neither A0 nor 80 can start a character.
TEST(Utf8, ValidationAndLossyDecoding) {
  const Sample samples[] = {
      {"ascii", "abc", true, "abc"},
      {"two byte", "\xC3\xA9", true, "\xC3\xA9"},
      {"four byte max", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
      {"overlong slash", "\xC0\xAF", false, R + R},
      {"overlong three byte", "\xE0\x80\xAF", false, R + R + R},
      {"surrogate", "\xED\xA0\x80", false, R + R + R},
      {"above max", "\xF4\x90\x80\x80", false, R + R + R + R},
      {"truncated three byte", "a\xE2\x82", false, "a" + R},
      {"truncated then ascii", "\xE2\x82z", false, R + "z"},
      {"lone continuation", "\x80x", false, R + "x"},
      {"truncated four byte before valid", "\xF0\x9F\x98\xC3\xA9", false, R + "\xC3\xA9"},
      {"invalid lead", "\xFF", false, R},
  };
  for (const Sample& s : samples) {
    EXPECT_EQ(valid(s.bytes), s.valid) << s.name;
    EXPECT_EQ(lossy(s.bytes), s.lossy) << s.name;
  }
}

TEST(Utf8, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim(" \t\n\xC2\xA0x y\xE3\x80\x80\xE2\x80\xA8"), "x y");
  EXPECT_EQ(trim("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // zero-width space is not White_Space
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim_start("  a "), "a ");
  EXPECT_EQ(trim_end("  a \xC2\x85"), "  a");
}

TEST(Utf8, CountsAndCutsOnCharacterBoundaries) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  EXPECT_EQ(count_scalars(text), 4u);
  // Characters start at bytes 0, 1, 3 and 6 of 10, so offset 2 lies inside é and offset 8 inside
  // the last one.
  EXPECT_EQ(floor_boundary(text, 2), 1u);
  EXPECT_EQ(ceil_boundary(text, 2), 3u);
  EXPECT_EQ(floor_boundary(text, 99), text.size());
  EXPECT_EQ(ceil_boundary(text, 8), text.size());
  EXPECT_EQ(prefix_scalars(text, 2), "a\xC3\xA9");
  EXPECT_EQ(prefix_scalars(text, 9), text);
  std::size_t pos = 6;
  EXPECT_EQ(next_scalar(text, pos), U'\U0001F600');
  EXPECT_EQ(pos, text.size());
  std::string out;
  append(out, U'\u20AC');
  append(out, U'\U0001F600');
  EXPECT_EQ(out, "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace velmora::utf8
