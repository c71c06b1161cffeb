#pragma once

#include <QSettings>
#include <QString>

#include <optional>

// The sync controller's settings in the app's settings file. A value of the wrong type
// reads as the setting's default and stays in the file as it is until the user changes it.
namespace velmora::kit::sync_control {

namespace SettingKey {
inline constexpr const char* autoSync = "autoSync";
inline constexpr const char* liveSync = "liveSync";
inline constexpr const char* paused = "paused";
inline constexpr const char* notifications = "notifications";
inline constexpr const char* serverURL = "serverURL";
inline constexpr const char* cliPath = "cliPath";
}  // namespace SettingKey

class BarSettings {
 public:
  explicit BarSettings(const QString& path);

  // The stored flag; a missing or unreadable one gives its default (live sync and
  // notifications on, the rest off).
  bool flag(const char* key) const;
  void setFlag(const char* key, bool on);
  // As typed; the CLI's default server address when missing or not text.
  QString serverURLText() const;
  void setServerURLText(const QString& text);
  std::optional<QString> cliPath() const;
  void setCLIPath(const QString& path);
  void removeCLIPath();

 private:
  std::optional<QString> text(const char* key) const;
  void write(const char* key, const QVariant& value);

  QSettings settings_;
};

}  // namespace velmora::kit::sync_control
