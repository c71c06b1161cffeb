/*
 * Keeps the settings in an INI file through one QSettings object. A read tells a missing key from
 * an unusable value: both give the default, but only the unusable one is logged, and neither read
 * writes anything back. Each change is followed by sync(), so it goes to the file at once rather
 * than when QSettings next flushes.
 */
#include "kit/sync_control/bar_settings.hpp"

#include <cstring>

#include "kit/cli/cli_environment.hpp"
#include "kit/files/settings_flag.hpp"
#include "kit/sync_control/log.hpp"

namespace velmora::kit::sync_control {
namespace {

bool defaultFlag(const char* key) {
  // Compares the characters, as a caller's key may be another pointer with the same text. A key
  // that matches neither, even an unknown one, is off.
  return std::strcmp(key, SettingKey::liveSync) == 0 || std::strcmp(key, SettingKey::notifications) == 0;
}

QString keyText(const char* key) { return QString::fromLatin1(key); }

}  // namespace

BarSettings::BarSettings(const QString& path) : settings_(path, QSettings::IniFormat) {}

bool BarSettings::flag(const char* key) const {
  const QVariant stored = settings_.value(keyText(key));
  if (!stored.isValid()) return defaultFlag(key);
  // Tests whether a flag could be read, not the flag itself, so a stored off returns false here
  // instead of falling through to a default that may be on.
  if (const auto on = files::flagValue(stored)) return *on;
  qCWarning(lcBarSync, "the setting %s is not on or off; using its default", key);
  return defaultFlag(key);
}

void BarSettings::setFlag(const char* key, bool on) { write(key, on); }

QString BarSettings::serverURLText() const {
  // A stored empty string still counts as text and is returned empty; it does not bring back the
  // default address.
  return text(SettingKey::serverURL).value_or(cli::CLIEnvironment::defaultAPIURL());
}

void BarSettings::setServerURLText(const QString& text) { write(SettingKey::serverURL, text); }

std::optional<QString> BarSettings::cliPath() const { return text(SettingKey::cliPath); }

void BarSettings::setCLIPath(const QString& path) { write(SettingKey::cliPath, path); }

void BarSettings::removeCLIPath() {
  settings_.remove(keyText(SettingKey::cliPath));
  settings_.sync();
}

std::optional<QString> BarSettings::text(const char* key) const {
  const QVariant stored = settings_.value(keyText(key));
  if (!stored.isValid()) return std::nullopt;
  // A list is refused here rather than converted: toString() on a list of two gives an empty
  // string, which would pass for a stored value.
  if (stored.typeId() == QMetaType::QString) return stored.toString();
  qCWarning(lcBarSync, "the setting %s is not text; using its default", key);
  return std::nullopt;
}

void BarSettings::write(const char* key, const QVariant& value) {
  settings_.setValue(keyText(key), value);
  settings_.sync();
}

}  // namespace velmora::kit::sync_control
