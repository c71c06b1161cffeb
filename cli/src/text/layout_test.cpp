/*
 * Checks digit grouping up to the largest 64-bit value and padding below, at and above the
 * requested width.
 */
#include "text/layout.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Layout, GroupsThousandsAndPadsByCharacters) {
  EXPECT_EQ(grouped(1234567), "1,234,567");
  EXPECT_EQ(grouped(0), "0");
  EXPECT_EQ(grouped(18446744073709551615ULL), "18,446,744,073,709,551,615");
  // Four characters in five bytes, so two blanks reach six.
  EXPECT_EQ(pad_end("caf\u00e9", 6), "caf\u00e9  ");
  EXPECT_EQ(pad_end("twelve chars", 12), "twelve chars");
  EXPECT_EQ(pad_end("longer than twelve", 12), "longer than twelve");
}

}  // namespace
}  // namespace velmora
