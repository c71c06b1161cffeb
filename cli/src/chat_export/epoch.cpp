/*
 * Turns a count of seconds since 1970 into UTC calendar text. The range checks come first, then
 * std::chrono splits the whole seconds into a day and a time of day.
 */
#include "chat_export/epoch.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace velmora::chat_export {
namespace {

// 10000-01-01T00:00:00Z.
constexpr std::int64_t kYear10000 = 253'402'300'800;

}  // namespace

std::optional<std::string> epoch(std::optional<double> seconds) {
  if (!seconds || std::isnan(*seconds) || !(*seconds > 0)) return std::nullopt;
  // Truncation toward zero; anything this large is past the year 9999 anyway.
  if (*seconds >= static_cast<double>(kYear10000)) return std::nullopt;
  // The checks above must stay ahead of this cast, which is undefined for a double outside the
  // int64 range; 1700000000.9 becomes 1700000000.
  const auto whole = static_cast<std::int64_t>(*seconds);
  using namespace std::chrono;
  const sys_seconds at{std::chrono::seconds(whole)};
  const auto day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count());
}

}  // namespace velmora::chat_export
