#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace velmora::kit::sync {

// Holds back upload and failure notifications inside their minimum intervals.
struct NotificationThrottle {
  enum class Kind { Upload, Error };

  std::map<Kind, double> intervals;  // seconds between two notifications of a kind
  std::map<Kind, QDateTime> lastSent;
  std::optional<QString> lastErrorMessage;
  std::int64_t heldUploads = 0;

  NotificationThrottle(double uploadInterval, double errorInterval)
      : intervals{{Kind::Upload, uploadInterval}, {Kind::Error, errorInterval}} {}

  // The count to announce now (with the uploads held back so far), or none.
  std::optional<std::int64_t> upload(std::int64_t count, const QDateTime& now);
  // Whether the failure may be shown: the same text at most once per interval.
  bool error(const QString& message, const QDateTime& now);

  bool operator==(const NotificationThrottle&) const = default;

 private:
  bool withinInterval(Kind kind, const QDateTime& now) const;
};

}  // namespace velmora::kit::sync
