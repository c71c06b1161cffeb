#pragma once

#include <QString>

#include <cstdint>

namespace velmora::kit::design {

// A count in few characters, for token counts: 950, 1K, 1.2K, 12.3K, 2.5M, -1.5K.
// Divided by the largest of a thousand, a million, a billion and a trillion it reaches,
// with at most one fraction digit and no trailing zero; a value that rounds up to the
// next unit is shown in that unit (999,950 is 1M, not 1000K). English notation.
QString compact(std::int64_t value);

}  // namespace velmora::kit::design
