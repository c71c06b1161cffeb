/*
 * Checks that an empty plan and distinct paths pass, and pins the full error text for a clash.
 */
#include "import/unique_paths.hpp"

#include <gtest/gtest.h>

namespace velmora::import {
namespace {

TEST(UniquePaths, NamesTheFirstCollidingPairByNumber) {
  EXPECT_TRUE(check_unique_paths({}));
  EXPECT_TRUE(check_unique_paths({{"a.md", "", 0}, {"b.md", "", 0}}));
  // Redaction can give two different notes the same path, as here; the unrelated item between them
  // shows that the numbers are plan positions.
  const auto clash = check_unique_paths({{"[REDACTED:email].md", "x", 1}, {"b.md", "", 0}, {"[REDACTED:email].md", "y", 1}});
  ASSERT_FALSE(clash);
  EXPECT_EQ(clash.error().message(),
            "items 1 and 3 of the import would upload under the same path, so one would replace the other; "
            "nothing was uploaded");
  EXPECT_EQ(clash.error().message().find("REDACTED"), std::string::npos);
}

}  // namespace
}  // namespace velmora::import
