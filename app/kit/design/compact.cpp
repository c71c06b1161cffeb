#include "kit/design/compact.hpp"

#include <array>
#include <cmath>

namespace velmora::kit::design {

namespace {

struct Unit {
  double size;
  char suffix;
};

constexpr std::array<Unit, 4> kUnits{{{1e3, 'K'}, {1e6, 'M'}, {1e9, 'B'}, {1e12, 'T'}}};

// Tenths of `magnitude / size`, rounded half away from zero.
double tenths(double magnitude, double size) { return std::round(magnitude / size * 10.0); }

}  // namespace

QString compact(std::int64_t value) {
  // The magnitude as a double: exact below 2^53, and beyond that only the first digits show.
  const double magnitude = std::fabs(static_cast<double>(value));
  const QString sign = value < 0 ? QStringLiteral("-") : QString();
  if (magnitude < kUnits.front().size) return sign + QString::number(static_cast<std::int64_t>(magnitude));

  std::size_t unit = 0;
  while (unit + 1 < kUnits.size() && magnitude >= kUnits[unit + 1].size) ++unit;
  double shown = tenths(magnitude, kUnits[unit].size);
  // 999.95K rounds to 1000.0K: the next unit says it shorter.
  if (shown >= 10000.0 && unit + 1 < kUnits.size()) {
    ++unit;
    shown = tenths(magnitude, kUnits[unit].size);
  }
  const auto whole = static_cast<std::int64_t>(shown) / 10;
  const auto fraction = static_cast<std::int64_t>(shown) % 10;
  QString text = sign + QString::number(whole);
  if (fraction != 0) text += u'.' + QString::number(fraction);
  return text + QLatin1Char(kUnits[unit].suffix);
}

}  // namespace velmora::kit::design
