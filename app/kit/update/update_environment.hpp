#pragma once

#include "kit/update/update_release.hpp"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace velmora::kit::update {

// What the updater takes from the process it runs in. The running app uses forThisProcess();
// tests replace the feed, the keys, the program's place, the clock and the quit.
struct UpdateEnvironment {
  QString settingsPath;         // the app's settings file
  QString currentVersion;       // the running build's version
  QString executablePath;       // the running program: <root>/bin/VelmoraBar in a release
  QString cacheHome;            // downloads go under <cacheHome>/Velmora/updates
  QUrl feedURL;                 // the release list
  QUrl releasePageURL;          // opened when nothing installs in place
  std::vector<QByteArray> keys;  // raw Ed25519 public keys; none: never installs in place
  ReleaseHosts hosts = ReleaseHosts::HttpsOnly;
  std::optional<QString> cannedFolder;  // canned answers: the feed is releases.json, nothing installs
  qint64 pid = 0;                        // the process the swap script waits for
  std::function<void()> quit;            // ends the app once the swap script runs
  // Asked before the swap script starts, since the app then quits: false calls the install
  // off (the user keeps unsaved work). None: the app may always quit.
  std::function<QCoro::Task<bool>()> mayQuit;
  std::function<std::chrono::milliseconds()> bootClock;
  std::chrono::milliseconds scheduleTick{60'000};
  std::chrono::milliseconds quitGrace{15'000};  // alive this long after quit: the swap is called off

  static UpdateEnvironment forThisProcess(const QString& settingsPath, std::optional<QString> cannedFolder);
};

// The version of this build.
QString runningBuildVersion();

}  // namespace velmora::kit::update
