/*
 * Maps a path to the session log it stands for, or to none. The path is cleaned, must be a regular
 * log on disk, and is then matched against the claude root, where depth decides, and last against
 * the codex root, where depth does not matter.
 */
#include <QDir>
#include <QFileInfo>

#include "kit/sync/idle_debouncer.hpp"

namespace velmora::kit::sync {
namespace {

// The folders and file name below `root`, or none when `path` is not inside it.
std::optional<QStringList> partsUnder(const QString& root, const QString& path) {
  // An empty root would otherwise give the base "/", and every absolute path would count as inside
  // it.
  if (root.isEmpty()) return std::nullopt;
  const QString base = QDir::cleanPath(root) + u'/';
  if (!path.startsWith(base)) return std::nullopt;
  return path.mid(base.size()).split(u'/');
}

bool isRegularSessionLog(const QString& path) {
  // isFile follows links, so a link to a real log passes it; only isSymLink keeps such a path out.
  const QFileInfo info(path);
  return IdleDebouncer::isSessionLog(path) && !info.isSymLink() && info.isFile();
}

}  // namespace

std::optional<QString> IdleDebouncer::sessionFile(const QString& path, const TranscriptRoots& roots) {
  const QString clean = QDir::cleanPath(path);
  if (!isRegularSessionLog(clean)) return std::nullopt;
  if (const auto parts = partsUnder(roots.claude, clean)) {
    if (parts->size() == 2) return clean;
    if (parts->size() < 3) return std::nullopt;
    // <root>/<project>/<session>/…/<agent>.jsonl belongs to <root>/<project>/<session>.jsonl.
    const QString session = QDir::cleanPath(roots.claude) + u'/' + parts->at(0) + u'/' + parts->at(1) +
                            QStringLiteral(".jsonl");
    if (isRegularSessionLog(session)) return session;
    return std::nullopt;
  }
  if (partsUnder(roots.codex, clean)) return clean;
  return std::nullopt;
}

}  // namespace velmora::kit::sync
