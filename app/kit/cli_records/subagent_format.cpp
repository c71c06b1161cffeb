/*
 * Formats seconds and token counts as short texts, using integer arithmetic once the input is in
 * range.
 */
#include "kit/cli_records/subagent_format.hpp"

#include <cmath>
#include <limits>

namespace velmora::kit::sessions {

std::optional<QString> SubagentFormat::duration(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
  constexpr double kLargest = 9.2e18;  // within int64
  // Converting a double beyond the int64 range is undefined, so huge values saturate. Fractions
  // are cut: 59.9 gives "59s".
  const auto s = seconds >= kLargest ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(seconds);
  if (s < 60) return QStringLiteral("%1s").arg(s);
  if (s < 3600) return QStringLiteral("%1m %2s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1h %2m").arg(s / 3600).arg((s % 3600) / 60, 2, 10, QLatin1Char('0'));
}

QString SubagentFormat::grouped(std::int64_t n) {
  const QString digits = QString::number(n);
  const qsizetype sign = n < 0 ? 1 : 0;
  QString out = digits.first(sign);
  const qsizetype count = digits.size() - sign;
  for (qsizetype i = 0; i < count; ++i) {
    // For 1234567 the commas come at i = 1 and i = 4, with six and three digits left. The sign is
    // not counted, so -123 gets no comma.
    if (i > 0 && (count - i) % 3 == 0) out += u',';
    out += digits[sign + i];
  }
  return out;
}

}  // namespace velmora::kit::sessions
