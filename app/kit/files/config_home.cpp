/*
 * Works out where the settings file lives; the overloads with parameters depend on nothing but
 * their arguments, and the last one feeds them the process's environment.
 */
#include "kit/files/config_home.hpp"

#include <QDir>

namespace velmora::kit::files {
namespace {

QString joined(const QString& base, const QString& relative) {
  return base.endsWith(u'/') ? base + relative : base + u'/' + relative;
}

}  // namespace

QString configHome(const QString& xdgConfigHome, const QString& home) {
  // An unset variable arrives as an empty string and so takes the home folder too.
  if (xdgConfigHome.startsWith(u'/')) return xdgConfigHome;
  return joined(home, QStringLiteral(".config"));
}

QString settingsFilePath(const QString& xdgConfigHome, const QString& home) {
  return joined(configHome(xdgConfigHome, home), QStringLiteral("Velmora/VelmoraBar.conf"));
}

QString settingsFilePath() {
  return settingsFilePath(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

}  // namespace velmora::kit::files
