#pragma once

#include <QDateTime>

#include <optional>

namespace velmora::kit::dates {

// Whether `a` sorts before `b` with the newest first, a missing date counting as the
// distant past; none when the two are equal, so the caller's next key decides.
inline std::optional<bool> newestFirst(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
  if (a == b) return std::nullopt;
  if (!a || !b) return a.has_value();
  return *a > *b;
}

}  // namespace velmora::kit::dates
