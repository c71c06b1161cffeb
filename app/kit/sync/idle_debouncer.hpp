#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace velmora::kit {

// Remembers when each transcript last changed and hands out those quiet long enough.
struct IdleDebouncer {
  static constexpr double defaultIdle = 120;

  double idle = defaultIdle;                 // seconds a transcript must be quiet
  std::map<QString, QDateTime> pending;      // path → latest recorded change

  // A ".jsonl" file, in any letter case.
  static bool isSessionLog(const QString& path);
  // Never moves a path's time backwards; other files are ignored.
  void touch(const QString& path, const QDateTime& at);
  // The due paths, oldest first (ties by path), forgotten once handed out.
  QStringList takeDue(const QDateTime& now);
  std::optional<QDateTime> nextDue() const;

  bool operator==(const IdleDebouncer&) const = default;
};

}  // namespace velmora::kit
