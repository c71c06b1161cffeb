/*
 * Decides from the last sent time of each kind whether a notification may go out now. Uploads
 * inside the interval are added up for the next announcement, while a repeated failure is dropped.
 */
#include "kit/sync/notification_throttle.hpp"

#include "kit/sync/seconds_between.hpp"

namespace velmora::kit::sync {

bool NotificationThrottle::withinInterval(Kind kind, const QDateTime& now) const {
  const auto sent = lastSent.find(kind);
  return sent != lastSent.end() && secondsBetween(sent->second, now) < intervals.at(kind);
}

std::optional<std::int64_t> NotificationThrottle::upload(std::int64_t count, const QDateTime& now) {
  if (count < 1) return std::nullopt;
  if (withinInterval(Kind::Upload, now)) {
    heldUploads += count;
    return std::nullopt;
  }
  lastSent[Kind::Upload] = now;
  const std::int64_t total = count + heldUploads;
  heldUploads = 0;
  return total;
}

bool NotificationThrottle::error(const QString& message, const QDateTime& now) {
  // A different text passes at once and starts the interval again.
  if (lastErrorMessage == message && withinInterval(Kind::Error, now)) return false;
  lastSent[Kind::Error] = now;
  lastErrorMessage = message;
  return true;
}

}  // namespace velmora::kit::sync
