#include "kit/design/chart_ticks.hpp"

#include <cstdint>

namespace velmora::kit::design {

std::vector<std::int64_t> valueTicks(std::int64_t max, int most) {
  if (max < 1) max = 1;
  if (most < 1) most = 1;
  std::int64_t step = 1;
  for (std::int64_t power = 1;; power *= 10) {
    bool found = false;
    for (const std::int64_t factor : {1, 2, 5}) {
      step = factor * power;
      if ((max + step - 1) / step <= most) {
        found = true;
        break;
      }
    }
    // A step as large as `max` always fits, so this ends; the guard keeps the power in range.
    if (found || power > INT64_MAX / 100) break;
  }
  std::vector<std::int64_t> ticks;
  for (std::int64_t value = 0;; value += step) {
    ticks.push_back(value);
    if (value >= max) break;
  }
  return ticks;
}

std::vector<QDate> dayTicks(const QDate& first, const QDate& last, int most) {
  std::vector<QDate> ticks;
  if (!first.isValid() || !last.isValid() || last < first || most < 1) return ticks;
  const qint64 span = first.daysTo(last) + 1;
  for (const qint64 step : {1, 2, 3, 7, 14}) {
    if ((span + step - 1) / step > most) continue;
    for (QDate day = first; day <= last; day = day.addDays(step)) ticks.push_back(day);
    return ticks;
  }
  for (const int months : {1, 2, 3, 6, 12}) {
    ticks.clear();
    // Month starts on the calendar, counted from January so the marks sit on round months.
    QDate day(first.year(), 1, 1);
    while (day < first || (day.month() - 1) % months != 0) day = day.addMonths(1);
    for (; day <= last; day = day.addMonths(months)) ticks.push_back(day);
    if (static_cast<int>(ticks.size()) <= most) return ticks;
  }
  ticks.clear();
  for (QDate day(first.year() + 1, 1, 1); day <= last; day = day.addYears(1)) ticks.push_back(day);
  return ticks;
}

}  // namespace velmora::kit::design
