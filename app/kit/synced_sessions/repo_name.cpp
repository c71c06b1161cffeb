/*
 * Finds a short name for a repository path: the nearest enclosing repository root's last
 * component, or the path's own when there is none.
 */
#include "kit/synced_sessions/repo_name.hpp"

#include <QFile>

#include <sys/stat.h>

namespace velmora::kit::sessions {
namespace {

// Without trailing "/" (but "/" itself stays).
QStringView withoutTrailingSlashes(QStringView path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

// "/a/b/" gives "/a", "/a" gives "/", and a bare name gives an empty string, which ends the walk
// in `display`.
QString parentOf(QStringView path) {
  path = withoutTrailingSlashes(path);
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return {};
  if (slash == 0) return QStringLiteral("/");
  return path.first(slash).toString();
}

}  // namespace

// "~/x" becomes the home folder plus "/x"; "~name" is left alone.
QString RepoName::expand(const QString& path, const QString& home) {
  if (path == u"~") return home;
  if (path.startsWith(u"~/")) return home + path.sliced(1);
  return path;
}

QString RepoName::lastComponent(QStringView path) {
  path = withoutTrailingSlashes(path);
  if (path == u"/") return QStringLiteral("/");
  const qsizetype slash = path.lastIndexOf(u'/');
  // Without a slash the index is -1, so the whole path is taken.
  return path.sliced(slash + 1).toString();
}

QString RepoName::display(const QString& repo, const QString& home, const std::function<bool(const QString&)>& isRepoRoot) {
  const QString path = expand(repo, home);
  if (path.isEmpty()) return QStringLiteral("(unknown)");
  if (path == home || path == home + u'/') return QStringLiteral("(home)");
  if (path == u"/") return QStringLiteral("/");

  // Climbs from the path itself and stops before testing the home folder.
  for (QString folder = path; !folder.isEmpty() && folder != home;) {
    if (isRepoRoot(folder)) return lastComponent(folder);
    folder = parentOf(folder);
    // The parent of "/" is "/", so without this the loop would never end.
    if (folder == u"/") break;
  }
  return lastComponent(path);
}

bool RepoName::hasGitEntry(const QString& path) {
  // Any kind of entry counts, a file as well as a folder, and a link is not followed.
  struct stat status{};
  return ::lstat(QFile::encodeName(path + QStringLiteral("/.git")).constData(), &status) == 0;
}

}  // namespace velmora::kit::sessions
