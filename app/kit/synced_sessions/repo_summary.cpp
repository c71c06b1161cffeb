/*
 * Turns a list of sessions into one sorted row per repository. Sessions are merged in a map keyed
 * by expanded path, then the opted-in roots join the same map. Opt-in is decided last, by testing
 * each path against the allowed roots, so a repository below a root counts as opted in too.
 */
#include "kit/synced_sessions/repo_summary.hpp"

#include "kit/dates/newest_first.hpp"
#include "kit/synced_sessions/repo_name.hpp"

#include <QDir>

#include <algorithm>
#include <map>

namespace velmora::kit::sessions {

QString RepoSummary::name() const {
  if (path == QDir::homePath()) return QStringLiteral("(home)");
  return RepoName::lastComponent(path);
}

QString RepoSummary::expand(const QString& path, const QString& home) { return RepoName::expand(path, home); }

bool RepoSummary::isInside(const QString& path, const QString& root) {
  if (path == root) return true;
  // The closing slash keeps siblings apart: "/a/bc" does not start with "/a/b/". A root that
  // already ends in one, such as "/", is used as it is.
  const QString prefix = root.endsWith(u'/') ? root : root + u'/';
  return path.startsWith(prefix);
}

std::vector<RepoSummary> RepoSummary::summarise(const std::vector<cli::SyncedSession>& sessions,
                                                const std::vector<QString>& allowed, const QString& home) {
  std::map<QString, RepoSummary> byPath;
  for (const cli::SyncedSession& session : sessions) {
    if (session.repo.isEmpty()) continue;
    const QString path = expand(session.repo, home);
    RepoSummary& summary = byPath.try_emplace(path, RepoSummary{path, 0, false, std::nullopt}).first->second;
    ++summary.sessions;
    if (const auto ended = session.endedDate(); ended && (!summary.lastActivity || *ended > *summary.lastActivity)) {
      summary.lastActivity = ended;
    }
  }
  // A root that already has sessions keeps its count and date, because try_emplace leaves an
  // existing key alone. Roots are not expanded here.
  for (const QString& root : allowed) byPath.try_emplace(root, RepoSummary{root, 0, true, std::nullopt});

  std::vector<RepoSummary> summaries;
  summaries.reserve(byPath.size());
  for (auto& [path, summary] : byPath) {
    summary.optedIn = std::ranges::any_of(allowed, [&](const QString& root) { return isInside(path, root); });
    summaries.push_back(std::move(summary));
  }
  std::ranges::sort(summaries, [](const RepoSummary& a, const RepoSummary& b) {
    if (a.optedIn != b.optedIn) return a.optedIn;
    if (const auto first = dates::newestFirst(a.lastActivity, b.lastActivity)) return *first;
    return a.name() < b.name();
  });
  return summaries;
}

}  // namespace velmora::kit::sessions
