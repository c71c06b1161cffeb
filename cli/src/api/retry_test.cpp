#include "api/retry.hpp"

#include <gtest/gtest.h>

namespace velmora::api::retry {
namespace {

TEST(RetryAfter, AcceptsOnlyWholeSeconds) {
  const struct {
    const char* value;
    std::optional<std::uint64_t> seconds;
  } cases[] = {
      {"7", 7},
      {" +12\t", 12},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615ULL},
      {"18446744073709551616", std::nullopt},
      {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
      {"1.5", std::nullopt},
      {"+", std::nullopt},
      {"-3", std::nullopt},
      {"", std::nullopt},
      {"5\x01", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_retry_after(c.value), c.seconds) << c.value;
}

TEST(RetryWait, ClampsTheServerDelayAndAppliesJitter) {
  using std::chrono::milliseconds;
  const auto ms = [](std::chrono::nanoseconds d) { return std::chrono::duration_cast<milliseconds>(d).count(); };
  EXPECT_EQ(ms(wait_after(1, std::nullopt, 0)), 750);
  EXPECT_EQ(ms(wait_after(2, std::nullopt, 0)), 3000);
  EXPECT_EQ(ms(wait_after(1, 0, 500)), 1000);
  EXPECT_EQ(ms(wait_after(1, 7, 1999)), 8746);  // 7 s × 1.2495
  EXPECT_EQ(ms(wait_after(2, 120, 0)), 22500);  // lowered to 30 s
}

}  // namespace
}  // namespace velmora::api::retry
