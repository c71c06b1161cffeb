#pragma once

#include <QDate>

#include <cstdint>
#include <vector>

// The marks along a bar chart's axes: round values up the side, spaced days along the bottom.
namespace velmora::kit::design {

// 0, then steps of 1, 2 or 5 times a power of ten up to the first mark at or above `max`,
// at most `most` steps; a chart of zeros still gets the mark 1 to stand on.
std::vector<std::int64_t> valueTicks(std::int64_t max, int most = 4);

// Days from `first` to `last` at a step of 1, 2, 3, 7 or 14 days, else the first of every
// 1, 2, 3, 6 or 12 months; at most `most` marks. None for an empty or reversed range.
std::vector<QDate> dayTicks(const QDate& first, const QDate& last, int most = 7);

}  // namespace velmora::kit::design
