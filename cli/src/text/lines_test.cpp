/*
 * Pins how split_lines treats empty input, mixed line ends and a final newline.
 */
#include "text/lines.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(SplitLines, Ends) {
  using L = std::vector<std::string_view>;
  EXPECT_EQ(split_lines(""), L{""});
  EXPECT_EQ(split_lines("a"), L{"a"});
  EXPECT_EQ(split_lines("a\r\nb\n"), (L{"a", "b", ""}));
  // The last line is a lone "\r", which is stripped to empty.
  EXPECT_EQ(split_lines("\r\n\r"), (L{"", ""}));
}

}  // namespace
}  // namespace velmora
