#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where the app looks for the velmora program: the configured path, the copy inside the
// installed bundle, then the standard install folders.
namespace velmora::kit::CLILocator {

using IsExecutable = std::function<bool(const QString&)>;

// An executable regular file at the path.
bool isExecutableFile(const QString& path);
// ~/bin/velmora, ~/.local/bin/velmora, /usr/local/bin/velmora.
QStringList candidates(const QString& home);
std::optional<QString> defaultPath(const QString& home, const IsExecutable& isExecutable);
// The bundle's copy: <bundle>/libexec/velmora/velmora (not tested for existence).
std::optional<QString> bundledPath(const QString& bundleFolder);
std::optional<QString> resolve(const std::optional<QString>& configured, const QString& home,
                               const std::optional<QString>& bundled,
                               const IsExecutable& isExecutable = isExecutableFile);

}  // namespace velmora::kit::CLILocator
