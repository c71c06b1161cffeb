#include "logs/clean/clip.hpp"

#include <gtest/gtest.h>

namespace velmora::logs::clean {
namespace {

TEST(Clip, TextWithinBudgetIsUnchanged) {
  EXPECT_EQ(clip("abcdef", 6), "abcdef");
  EXPECT_EQ(clip("", 0), "");
}

TEST(Clip, KeepsHeadAndTailAroundMarker) {
  EXPECT_EQ(clip("abcdefg", 6), "abc\n\u2026 1 bytes omitted \u2026\nefg");
  const std::string big(20000, 'x');
  const std::string clipped = clip(big, 16384);
  EXPECT_EQ(clipped, std::string(8192, 'x') + "\n\u2026 3616 bytes omitted \u2026\n" + std::string(8192, 'x'));
}

TEST(Clip, TinyBudgetsLeaveTheMarkerAlone) {
  EXPECT_EQ(clip("hello", 0), "\n\u2026 5 bytes omitted \u2026\n");
  EXPECT_EQ(clip("hello", 1), "\n\u2026 5 bytes omitted \u2026\n");
}

TEST(Clip, CharacterAtEitherCutIsLeftOut) {
  // "aé" + "xxxx" + "éb": the 2-byte é straddles both cuts with a budget of 4.
  const std::string text = "a\xC3\xA9xxxx\xC3\xA9" "b";
  EXPECT_EQ(clip(text, 4), "a\n\u2026 8 bytes omitted \u2026\nb");
}

}  // namespace
}  // namespace velmora::logs::clean
