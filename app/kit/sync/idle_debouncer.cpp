/*
 * Keeps the latest change time of each session log until the log has been quiet for the idle time.
 * touch fills the map, takeDue removes what is due, and nextDue tells when the earliest entry
 * falls due.
 */
#include "kit/sync/idle_debouncer.hpp"

#include <algorithm>
#include <vector>

#include "kit/sync/seconds_between.hpp"

namespace velmora::kit::sync {
bool IdleDebouncer::isSessionLog(const QString& path) { return path.toLower().endsWith(u".jsonl"); }

void IdleDebouncer::touch(const QString& path, const QDateTime& at) {
  if (!isSessionLog(path)) return;
  auto [it, inserted] = pending.try_emplace(path, at);
  if (!inserted && at > it->second) it->second = at;
}

QStringList IdleDebouncer::takeDue(const QDateTime& now) {
  std::vector<std::pair<QDateTime, QString>> due;
  for (const auto& [path, changed] : pending) {
    if (secondsBetween(changed, now) >= idle) due.emplace_back(changed, path);
  }
  std::sort(due.begin(), due.end());
  QStringList paths;
  for (const auto& [changed, path] : due) {
    // Erased here because erasing in the loop over pending would invalidate its iterator.
    pending.erase(path);
    paths << path;
  }
  return paths;
}

std::optional<QDateTime> IdleDebouncer::nextDue() const {
  if (pending.empty()) return std::nullopt;
  const auto earliest = std::min_element(pending.begin(), pending.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
  // Milliseconds keep a fractional idle time: 1.5 seconds adds 1500.
  return earliest->second.addMSecs(static_cast<qint64>(idle * 1000));
}

}  // namespace velmora::kit::sync
