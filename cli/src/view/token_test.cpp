/*
 * Checks the token functions: the hex form against a fixed byte pattern, two real reads of the
 * random source, and the comparison.
 */
#include "view/token.hpp"

#include <gtest/gtest.h>

#include <array>

namespace velmora::view {
namespace {

TEST(ViewToken, HexOfTheBytes) {
  std::array<std::uint8_t, kRunTokenBytes> bytes{};
  // Runs from 7 (0x07) for i = 0 to 255 (0xff) for i = 31, so a dropped leading zero would show.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 8 + 7);
  EXPECT_EQ(new_run_token(bytes), "070f171f272f373f474f575f676f777f878f979fa7afb7bfc7cfd7dfe7eff7ff");
}

TEST(ViewToken, FreshFromTheRandomSource) {
  const auto a = read_run_token();
  const auto b = read_run_token();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 64u);
  EXPECT_EQ(a->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(*a, *b);
}

TEST(ViewToken, Comparison) {
  EXPECT_TRUE(same_token("abc", "abc"));
  EXPECT_FALSE(same_token("abc", "abd"));
  EXPECT_FALSE(same_token("abc", "ab"));
  EXPECT_TRUE(same_token("", ""));
}

}  // namespace
}  // namespace velmora::view
