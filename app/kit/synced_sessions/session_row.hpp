#pragma once

#include "kit/cli_records/sync_report.hpp"
#include "kit/synced_sessions/session_file_index.hpp"
#include "kit/synced_sessions/session_file_meta.hpp"
#include "kit/synced_sessions/session_ledger.hpp"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace velmora::kit::sessions {

// One line of the recent-sessions table: the report's session joined with the app's
// ledger, the local transcript and the last sync errors.
struct SessionRow {
  struct Synced {
    QDateTime at;
    bool operator==(const Synced&) const = default;
  };
  struct Failed {
    QString message;
    bool operator==(const Failed&) const = default;
  };
  struct NotOptedIn {
    bool operator==(const NotOptedIn&) const = default;
  };
  struct Pending {
    bool operator==(const Pending&) const = default;
  };
  using SyncStatus = std::variant<Synced, Failed, NotOptedIn, Pending>;

  using MetaReader = std::function<SessionFileMeta(const QString& path)>;
  using RepoRootTest = std::function<bool(const QString& folder)>;

  cli::SyncedSession session;
  std::optional<SessionLedger::Entry> ledger;
  std::optional<QString> file;
  std::optional<QDateTime> lastActivity;
  std::optional<QString> branch;
  QString repoName;
  std::optional<QString> error;

  // Absent values are taken from the session (file, end time, branch, project name).
  static SessionRow make(cli::SyncedSession session, std::optional<SessionLedger::Entry> ledger, std::optional<QString> file,
                         std::optional<QDateTime> lastActivity, std::optional<QString> branch,
                         std::optional<QString> repoName, std::optional<QString> error);

  QString id() const { return session.key(); }
  SyncStatus status() const;
  QString statusLabel() const;
  // The session note's wiki page when the ledger knows it, else the sessions view of its project.
  QUrl webURL(const QUrl& base) const;

  // One row per report session, newest activity first, then by id. A transcript is read
  // only when the report lacks the session's end time or branch.
  static std::vector<SessionRow> rows(const cli::SyncReport& report, const SessionLedger& ledger, const SessionFileIndex& index,
                                      const MetaReader& meta, const QString& home, const RepoRootTest& isRepoRoot,
                                      const std::map<QString, QString>& errors);

  bool operator==(const SessionRow&) const = default;
};

}  // namespace velmora::kit::sessions
