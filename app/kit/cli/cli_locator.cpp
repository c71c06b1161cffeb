/*
 * Finds the velmora program by trying paths in order of preference and returning the first that
 * passes an executable test. That test is a parameter, so the search order can be exercised
 * without touching the disk. `bundledPath` only builds a path; its result is tested once it is
 * handed to `resolve`.
 */
#include "kit/cli/cli_locator.hpp"

#include <QDir>
#include <QFileInfo>

#include "kit/files/path_text.hpp"

namespace velmora::kit::cli::CLILocator {
namespace {

// Only "~" alone or before a slash is expanded; a form such as "~bob/x" is returned unchanged.
QString expandTilde(const QString& path, const QString& home) {
  if (path == u"~") return home;
  if (path.startsWith(u"~/")) return files::joinPath(home, path.mid(2));
  return path;
}

}  // namespace

bool isExecutableFile(const QString& path) {
  const QFileInfo info(path);
  // The file check is needed because a folder can carry execute permission too.
  return info.isFile() && info.isExecutable();
}

QStringList candidates(const QString& home) {
  return {files::joinPath(home, QStringLiteral(".local/bin/velmora")), files::joinPath(home, QStringLiteral("bin/velmora")),
          QStringLiteral("/usr/local/bin/velmora"), QStringLiteral("/usr/bin/velmora")};
}

std::optional<QString> defaultPath(const QString& home, const IsExecutable& isExecutable) {
  for (const QString& candidate : candidates(home)) {
    if (isExecutable(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<QString> bundledPath(const QString& appFolder) {
  if (appFolder.isEmpty()) return std::nullopt;
  // Named without "bin/..": the path is shown to the user. The app folder is the running
  // program's real folder, so dropping the ".." names the same file.
  return QDir::cleanPath(files::joinPath(appFolder, QStringLiteral("../libexec/velmora/velmora")));
}

std::optional<QString> resolve(const std::optional<QString>& configured, const QString& home,
                               const std::optional<QString>& bundled, const IsExecutable& isExecutable) {
  if (configured && !configured->isEmpty()) {
    const QString expanded = expandTilde(*configured, home);
    // A configured path that cannot be run does not end the search; it falls through to the
    // bundled copy and then the standard folders.
    if (isExecutable(expanded)) return expanded;
  }
  if (bundled && isExecutable(*bundled)) return bundled;
  return defaultPath(home, isExecutable);
}

}  // namespace velmora::kit::cli::CLILocator
