/*
 * Checks which texts checked_date accepts, and that a refusal repeats the option and the value
 * exactly.
 */
#include "import/chat_date.hpp"

#include <gtest/gtest.h>

namespace velmora::import {
namespace {

TEST(CheckedDate, OnlyTenCharacterDaysWithPlausibleMonthAndDay) {
  for (const char* good : {"2024-03-01", "2024-02-31", "0000-01-01", "9999-12-31"}) {
    EXPECT_EQ(checked_date("--until", good), good);
  }
  // The full-width digits fail on length: each takes three bytes in UTF-8, making 18 bytes in all.
  for (const char* bad : {"2024-1-5", "2024-13-01", "2024-00-10", "2024-01-00", "2024-01-32", "2024/01/01",
                          "2024-01-01T", "２０２４-01-01", "", "abcd-ef-gh"}) {
    const auto checked = checked_date("--since", bad);
    ASSERT_FALSE(checked) << bad;
    EXPECT_EQ(checked.error().message(), std::string("--since expects YYYY-MM-DD, got ") + bad);
  }
}

}  // namespace
}  // namespace velmora::import
