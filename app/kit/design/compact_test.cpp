/*
 * Checks the short form of counts at the edges where rounding or the unit changes.
 */
#include "kit/design/compact.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velmora::kit::design {
namespace {

TEST(Compact, EnglishNotationAcrossUnitsAndTheirEdges) {
  const struct {
    // 999,949 is 9999.49 tenths of a thousand and rounds down to 999.9K; 999,950 rounds up to
    // 10000 tenths and moves to the next unit. The smallest 64-bit value has no positive
    // counterpart in its type.
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {950, "950"},
      {999, "999"},
      {1'000, "1K"},
      {1'234, "1.2K"},
      {1'250, "1.3K"},  // halves round away from zero
      {12'345, "12.3K"},
      {99'999, "100K"},
      {999'949, "999.9K"},
      {999'950, "1M"},  // not 1000K
      {2'500'000, "2.5M"},
      {999'950'000, "1B"},
      {1'000'000'000'000, "1T"},
      {999'950'000'000'000, "1000T"},  // no unit above a trillion
      {-1'500, "-1.5K"},
      {-999, "-999"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372T"},
  };
  for (const auto& c : cases) EXPECT_EQ(compact(c.value), QString::fromLatin1(c.text)) << c.value;
}

}  // namespace
}  // namespace velmora::kit::design
