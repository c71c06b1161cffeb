#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace velmora::kit::sessions {

// The short name the sessions table shows for a repository path: the nearest
// repository root's folder name, "(home)" or "(unknown)".
namespace RepoName {
QString display(const QString& repo, const QString& home, const std::function<bool(const QString&)>& isRepoRoot);
// "~" as `home`, "~/…" below `home`; any other path unchanged.
QString expand(const QString& path, const QString& home);
// The last path component, a trailing "/" ignored; "/" for "/".
QString lastComponent(QStringView path);
// Whether `path` directly holds an entry named ".git" (a folder or a file).
bool hasGitEntry(const QString& path);
}  // namespace RepoName

}  // namespace velmora::kit::sessions
