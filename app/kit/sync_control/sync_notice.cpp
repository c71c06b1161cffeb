/*
 * Turns a sync's count and report, or its error message, into notification texts.
 */
#include "kit/sync_control/sync_notice.hpp"

#include <QStringList>

#include <set>

#include "kit/cli_records/sync_report.hpp"

namespace velmora::kit::sync_control {

Notice uploadNotice(std::int64_t count, const cli::SyncReport& report) {
  // The set both sorts the names and drops repeats.
  std::set<QString> names;
  for (const cli::SyncedSession& session : report.sessions) {
    if (session.status == u"uploaded") names.insert(session.projectName());
  }
  // Just 1 is singular: 0 gives "Synced 0 agent sessions". The number fills %1 first, then the
  // ending fills %2.
  const QString title = QStringLiteral("Synced %1 agent session%2").arg(count).arg(count == 1 ? "" : "s");
  if (names.empty()) return {title, QStringLiteral("Velmora is up to date.")};
  return {title, QStringList(names.begin(), names.end()).join(QStringLiteral(", "))};
}

Notice failureNotice(const QString& message) { return {QStringLiteral("Velmora sync failed"), message}; }

}  // namespace velmora::kit::sync_control
