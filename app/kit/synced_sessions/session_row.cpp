/*
 * Joins a sync report with the ledger, the file index, transcript metadata and the last errors
 * into sorted table rows. The work is split in two: rows() looks values up, preferring what the
 * report says, and make() fills what is still absent from the session itself. Status, label and
 * web address are worked out from the row's fields on each call, so they follow when a field
 * changes.
 */
#include "kit/synced_sessions/session_row.hpp"

#include "kit/dates/newest_first.hpp"
#include "kit/synced_sessions/repo_name.hpp"

#include <QHash>
#include <QUrlQuery>

#include <algorithm>

namespace velmora::kit::sessions {
namespace {

// The value is encoded so that it cannot split the query: "a&b c" becomes "a%26b%20c". The key is
// written as it stands and must need no encoding.
QString queryItem(const char* key, const QString& value) {
  return QString::fromLatin1(key) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Newest first, then by id.
bool newerFirst(const SessionRow& a, const SessionRow& b) {
  // No value means the dates do not decide, as with two equal or two absent ones; the id then
  // settles the order.
  if (const auto first = dates::newestFirst(a.lastActivity, b.lastActivity)) return *first;
  return a.id() < b.id();
}

}  // namespace

SessionRow SessionRow::make(cli::SyncedSession session, std::optional<SessionLedger::Entry> ledger, std::optional<QString> file,
                            std::optional<QDateTime> lastActivity, std::optional<QString> branch,
                            std::optional<QString> repoName, std::optional<QString> error) {
  SessionRow row;
  row.file = file ? std::move(file) : session.file;
  row.lastActivity = lastActivity ? std::move(lastActivity) : session.endedDate();
  // Presence is tested, not content, so an empty branch is kept and does not fall back to the
  // session's.
  row.branch = branch ? std::move(branch) : session.branch;
  row.repoName = repoName ? std::move(*repoName) : session.projectName();
  row.ledger = std::move(ledger);
  row.error = std::move(error);
  // Must stay after the fallbacks above, which still read from the session.
  row.session = std::move(session);
  return row;
}

SessionRow::SyncStatus SessionRow::status() const {
  // The order is the precedence: a skipped session reads as not opted in even with an error or a
  // ledger entry, and an error outranks an earlier successful sync.
  if (session.status == u"skipped") return NotOptedIn{};
  if (error) return Failed{*error};
  if (ledger) return Synced{ledger->syncedAt};
  return Pending{};
}

QString SessionRow::statusLabel() const {
  // Has one overload per status, so a new alternative without one fails to compile.
  struct Label {
    QString operator()(const Synced&) const { return QStringLiteral("Synced"); }
    QString operator()(const Failed&) const { return QStringLiteral("Error"); }
    QString operator()(const NotOptedIn&) const { return QStringLiteral("Not opted in"); }
    QString operator()(const Pending&) const { return QStringLiteral("Pending"); }
  };
  return std::visit(Label{}, status());
}

QUrl SessionRow::webURL(const QUrl& base) const {
  std::optional<QString> slug = ledger ? ledger->noteSlug : std::nullopt;
  if (!slug && session.note) slug = session.note->slug;

  QUrl url = base;
  // Reading the path encoded and setting it in tolerant mode keeps existing escapes as they are.
  // An empty path becomes "/wiki.html", and "/app/" becomes "/app/wiki.html".
  QString path = url.path(QUrl::FullyEncoded);
  if (!path.endsWith(u'/')) path += u'/';
  url.setPath(path + QStringLiteral("wiki.html"), QUrl::TolerantMode);
  // A slug from the report's note is used only if the ledger has an entry; without one the link
  // goes to the project's sessions view.
  const QString query = ledger && slug ? queryItem("slug", *slug)
                                       : queryItem("view", QStringLiteral("sessions")) + u'&' +
                                             queryItem("project", session.projectName());
  url.setQuery(query, QUrl::StrictMode);
  return url;
}

std::vector<SessionRow> SessionRow::rows(const cli::SyncReport& report, const SessionLedger& ledger,
                                         const SessionFileIndex& index, const MetaReader& meta, const QString& home,
                                         const RepoRootTest& isRepoRoot, const std::map<QString, QString>& errors) {
  // Caches names by repository text, because finding one can test several folders and many
  // sessions may share a repository.
  QHash<QString, QString> repoNames;
  std::vector<SessionRow> rows;
  rows.reserve(report.sessions.size());
  for (const cli::SyncedSession& session : report.sessions) {
    const std::optional<QString> file = session.file ? session.file : index.path(session.agent, session.sessionId);
    SessionFileMeta found;
    // Looks at whether the end time is present, not whether it parses: with "yesterday" and a
    // branch, the transcript is not read and the row has no activity date.
    if (file && (!session.endedAt || !session.branch)) found = meta(*file);

    auto name = repoNames.constFind(session.repo);
    if (name == repoNames.constEnd()) name = repoNames.insert(session.repo, RepoName::display(session.repo, home, isRepoRoot));

    std::optional<QDateTime> lastActivity = session.endedDate();
    if (!lastActivity) lastActivity = found.lastActivity;
    std::optional<QString> error;
    // Errors are keyed by transcript path, so a session without a file cannot show one.
    if (file) {
      if (const auto failed = errors.find(*file); failed != errors.end()) error = failed->second;
    }
    rows.push_back(make(session, ledger.entry(session), file, lastActivity, session.branch ? session.branch : found.branch,
                        *name, std::move(error)));
  }
  // Stable, so rows equal in both date and id keep the report's order.
  std::ranges::stable_sort(rows, newerFirst);
  return rows;
}

}  // namespace velmora::kit::sessions
