#pragma once

#include "kit/cli_records/sync_report.hpp"

#include <QDateTime>
#include <QString>

#include <expected>
#include <map>
#include <optional>

namespace velmora::kit::sessions {

// The app's memory of which sessions reached the service, per destination workspace:
// when a sync last confirmed each, its source id and its note. Serves the views only.
class SessionLedger {
 public:
  struct Entry {
    QDateTime syncedAt;
    std::optional<QString> sourceId;
    std::optional<QString> noteSlug;
    std::optional<QString> noteURL;
    bool operator==(const Entry&) const = default;
  };

  // "<agent>/<sessionId>", then "@<workspace>" unless the workspace is absent or "default".
  static QString key(const cli::SyncedSession& session);
  // `sessions-ledger.json` in the app's data folder.
  static QString defaultPath();

  const std::map<QString, Entry>& entries() const { return entries_; }
  std::optional<Entry> entry(const cli::SyncedSession& session) const;

  // Notes each uploaded or unchanged session of a real run as synced at `at`.
  void record(const cli::SyncReport& report, const QDateTime& at);

  // Never fails: a missing file gives an empty ledger. Entries are read one by one; a
  // file that does not parse or lost an entry is first copied beside itself as
  // "<name>.bad-<UTC stamp>", since the next save replaces it. A file that is there but
  // cannot be read (no permission, an I/O error) gives an empty ledger that is never saved
  // over it: `readFailure` says why, and the failure is logged.
  static SessionLedger load(const QString& path);
  const std::optional<QString>& readFailure() const { return readFailure_; }
  // Fails, writing nothing, for the file this ledger could not read.
  std::expected<void, QString> save(const QString& path) const;

  bool operator==(const SessionLedger&) const = default;

 private:
  std::map<QString, Entry> entries_;
  std::optional<QString> readFailure_;
  QString unreadPath_;  // the file behind `readFailure_`
};

}  // namespace velmora::kit::sessions
