/*
 * Runs one table of settings and core counts through `sync_workers`, covering both ends of the
 * range and text that is not a plain whole number.
 */
#include "logs/sync/workers.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace velmora::logs {
namespace {

TEST(SyncWorkerCount, SettingWinsWhenItIsAWholeNumberInRangeElseTheCores) {
  struct Case {
    std::optional<std::string_view> setting;
    std::size_t cores;
    std::size_t expected;
  };
  // A setting out of range is ignored, not clamped: "65" with 8 cores gives 8, while 200 cores
  // give 64.
  const Case cases[] = {
      {std::nullopt, 8, 8},  {std::nullopt, 1, 1},  {std::nullopt, 0, 1},  {std::nullopt, 200, 64},
      {"1", 8, 1},           {"4", 2, 4},           {"64", 1, 64},         {"65", 8, 8},
      {"0", 8, 8},           {"", 8, 8},            {"-2", 8, 8},          {"3x", 8, 8},
      {" 3", 8, 8},          {"+3", 8, 8},          {"99999999999999999999999", 8, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sync_workers(c.setting, c.cores), c.expected) << (c.setting ? *c.setting : "(unset)") << " " << c.cores;
  }
}

}  // namespace
}  // namespace velmora::logs
