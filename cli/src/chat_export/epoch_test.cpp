/*
 * Runs one table of inputs through epoch() and compares the results, covering rejected values,
 * dropped fractions, a leap day and both sides of the upper bound.
 */
#include "chat_export/epoch.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velmora::chat_export {
namespace {

TEST(Epoch, UtcTextWithinTheFourDigitYears) {
  const std::pair<std::optional<double>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt},
      {0.0, std::nullopt},
      {-5.0, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {0.5, "1970-01-01T00:00:00Z"},
      {1'700'000'000.9, "2023-11-14T22:13:20Z"},
      {951'782'400.0, "2000-02-29T00:00:00Z"},
      {253'402'300'799.0, "9999-12-31T23:59:59Z"},
      {253'402'300'799.99, "9999-12-31T23:59:59Z"},
      {253'402'300'800.0, std::nullopt},
      {1e300, std::nullopt},
  };
  // A failure message shows an absent input as -1, a value no row of the table uses.
  for (const auto& [seconds, text] : cases) EXPECT_EQ(epoch(seconds), text) << seconds.value_or(-1);
}

}  // namespace
}  // namespace velmora::chat_export
