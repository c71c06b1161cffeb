/*
 * Remembers which sessions a sync confirmed and looks them up again. `record` and `entry` both go
 * through `key`, so a session synced to two workspaces has two separate entries.
 */
#include "kit/synced_sessions/session_ledger.hpp"

#include "kit/files/app_data_folder.hpp"
#include "kit/files/atomic_write.hpp"

#include <QDir>

namespace velmora::kit::sessions {

QString SessionLedger::key(const cli::SyncedSession& session) {
  QString key = session.agent + u'/' + session.sessionId;
  if (session.workspace && *session.workspace != u"default") key += u'@' + *session.workspace;
  return key;
}

QString SessionLedger::defaultPath() { return QDir(files::appDataFolder()).filePath(QStringLiteral("sessions-ledger.json")); }

std::optional<SessionLedger::Entry> SessionLedger::entry(const cli::SyncedSession& session) const {
  const auto found = entries_.find(key(session));
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

void SessionLedger::record(const cli::SyncReport& report, const QDateTime& at) {
  // A dry run confirms nothing, so it must not leave a sync time behind.
  if (report.dryRun) return;
  for (const cli::SyncedSession& session : report.sessions) {
    if (session.status != u"uploaded" && session.status != u"unchanged") continue;
    Entry& entry = entries_[key(session)];
    entry.syncedAt = at;
    // Only values that are present overwrite. A later "unchanged" report without an id or note
    // moves the time on and keeps the id, slug and URL learned earlier.
    if (session.id) entry.sourceId = session.id;
    if (session.note) {
      if (session.note->slug) entry.noteSlug = session.note->slug;
      if (session.note->url) entry.noteURL = session.note->url;
    }
  }
}

}  // namespace velmora::kit::sessions
