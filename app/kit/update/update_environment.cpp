/*
 * Gathers what the updater needs from the running process into one UpdateEnvironment: paths,
 * version, feed addresses, keys and the quit and clock callbacks. Fields not assigned here keep
 * the defaults of the struct. It reads the application's path and pid through Qt, so the
 * application object must exist first.
 */
#include "kit/update/update_environment.hpp"

#include "kit/update/release_signature.hpp"
#include "kit/update/update_schedule.hpp"

#include <QCoreApplication>
#include <QDir>

namespace velmora::kit::update {

UpdateEnvironment UpdateEnvironment::forThisProcess(const QString& settingsPath, std::optional<QString> cannedFolder) {
  UpdateEnvironment environment;
  environment.settingsPath = settingsPath;
  environment.currentVersion = runningBuildVersion();
  environment.executablePath = QCoreApplication::applicationFilePath();
  const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  // An unset, empty or relative XDG_CACHE_HOME is ignored in favour of ~/.cache.
  environment.cacheHome = QDir::isAbsolutePath(cache) ? cache : QDir::homePath() + QStringLiteral("/.cache");
  environment.feedURL = UpdateRelease::releasesURL();
  environment.releasePageURL = UpdateRelease::releasePageURL();
  environment.keys = ReleaseSignature::builtInKeys();
  environment.cannedFolder = std::move(cannedFolder);
  environment.pid = QCoreApplication::applicationPid();
  // Queued, so the caller returns to the event loop before the app starts to quit.
  environment.quit = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
  environment.bootClock = &UpdateSchedule::bootClock;
  return environment;
}

}  // namespace velmora::kit::update
