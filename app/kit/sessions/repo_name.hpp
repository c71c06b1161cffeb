#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace velmora::kit {

// The short name the sessions table shows for a repository path: the nearest
// repository root's folder name, "(home)" or "(unknown)".
struct RepoName {
  static QString display(const QString& repo, const QString& home, const std::function<bool(const QString&)>& isRepoRoot);
  // "~" as `home`, "~/…" below `home`; any other path unchanged.
  static QString expand(const QString& path, const QString& home);
  // The last path component, a trailing "/" ignored; "/" for "/".
  static QString lastComponent(QStringView path);
  // Whether `path` directly holds an entry named ".git" (a folder or a file).
  static bool hasGitEntry(const QString& path);
};

}  // namespace velmora::kit
