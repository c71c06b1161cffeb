/*
 * Maps session keys to transcript paths by walking two folder trees. Both scans go through `list`,
 * which hands each directory entry to a callback, and both insert into the one hash that `path`
 * later queries. Work is done on raw byte strings in the file system's encoding and converted to
 * QString only for what is stored or matched. A root that cannot be listed simply adds nothing.
 */
#include "kit/synced_sessions/session_file_index.hpp"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>

namespace velmora::kit::sessions {
namespace {

constexpr std::string_view kJsonl = ".jsonl";

struct Entry {
  std::string name;
  bool isFolder = false;  // a real folder, never a link to one
};

// Adds a slash only where `left` lacks one, so a root given with a trailing "/" does not yield
// "//" in the stored paths.
std::string joined(const std::string& left, std::string_view right) {
  std::string path = left;
  if (path.empty() || path.back() != '/') path += '/';
  path += right;
  return path;
}

struct FileIndexDirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The names directly inside `folder` (without "." and ".."); none when it cannot be listed.
template <class Visit>
bool list(const std::string& folder, Visit visit) {
  const std::unique_ptr<DIR, FileIndexDirCloser> dir(opendir(folder.c_str()));
  if (!dir) return false;
  while (const dirent* item = readdir(dir.get())) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = item->d_type == DT_DIR;
    // Some file systems do not report a type. lstat looks at a link itself rather than its target,
    // so a linked folder is no folder here either; a failed lstat also counts as none.
    if (item->d_type == DT_UNKNOWN) {
      struct stat status{};
      isFolder = lstat(joined(folder, name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    visit(Entry{std::string(name), isFolder});
  }
  return true;
}

QString text(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

void scanClaude(const std::string& root, QHash<QString, QString>& paths) {
  list(root, [&](const Entry& project) {
    if (!project.isFolder) return;
    const std::string folder = joined(root, project.name);
    list(folder, [&](const Entry& file) {
      if (!file.name.ends_with(kJsonl)) return;
      const std::string id = file.name.substr(0, file.name.size() - kJsonl.size());
      // A later insert replaces an earlier one, so if two projects hold the same id, the one
      // readdir returns last wins.
      paths.insert(QStringLiteral("claude_code/") + text(id), text(joined(folder, file.name)));
    });
  });
}

void scanCodex(const std::string& folder, QHash<QString, QString>& paths) {
  list(folder, [&](const Entry& entry) {
    if (entry.isFolder) {
      // The recursion ends because linked folders are not entered; following them could loop for
      // ever.
      scanCodex(joined(folder, entry.name), paths);
      return;
    }
    if (!entry.name.ends_with(kJsonl)) return;
    const QString name = text(entry.name);
    if (const auto id = SessionFileIndex::codexSessionId(name)) {
      paths.insert(QStringLiteral("codex/") + *id, text(joined(folder, entry.name)));
    }
  });
}

// Checks only the characters, so the caller must pass exactly 36 of them. Hyphens belong at 8, 13,
// 18 and 23, which gives groups of 8, 4, 4, 4 and 12 hex digits in either case.
bool isUuid(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != u'-') return false;
    } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace

SessionFileIndex SessionFileIndex::scan(const QString& claudeRoot, const QString& codexRoot) {
  SessionFileIndex index;
  scanClaude(QFile::encodeName(claudeRoot).toStdString(), index.paths_);
  scanCodex(QFile::encodeName(codexRoot).toStdString(), index.paths_);
  return index;
}

std::optional<QString> SessionFileIndex::codexSessionId(QStringView fileName) {
  constexpr qsizetype kUuidLength = 36;
  if (fileName.endsWith(u".jsonl")) fileName.chop(6);
  // `last` needs at least that many characters, so shorter names such as "rollout-short" must
  // leave here.
  if (fileName.size() < kUuidLength) return std::nullopt;
  const QStringView tail = fileName.last(kUuidLength);
  if (!isUuid(tail)) return std::nullopt;
  return tail.toString();
}

std::optional<QString> SessionFileIndex::path(const QString& agent, const QString& sessionId) const {
  const auto found = paths_.constFind(agent + u'/' + sessionId);
  if (found == paths_.constEnd()) return std::nullopt;
  return *found;
}

}  // namespace velmora::kit::sessions
