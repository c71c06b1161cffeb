#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where the app looks for the velmora program: the configured path, the copy installed
// beside the app, then the standard install folders.
namespace velmora::kit::cli::CLILocator {

using IsExecutable = std::function<bool(const QString&)>;

// An executable regular file at the path.
bool isExecutableFile(const QString& path);
// ~/.local/bin/velmora, ~/bin/velmora, /usr/local/bin/velmora, /usr/bin/velmora.
QStringList candidates(const QString& home);
std::optional<QString> defaultPath(const QString& home, const IsExecutable& isExecutable);
// The copy installed with the app: libexec/velmora/velmora beside the app's folder, as a clean
// path (not tested for existence).
std::optional<QString> bundledPath(const QString& appFolder);
std::optional<QString> resolve(const std::optional<QString>& configured, const QString& home,
                               const std::optional<QString>& bundled,
                               const IsExecutable& isExecutable = isExecutableFile);

}  // namespace velmora::kit::cli::CLILocator
