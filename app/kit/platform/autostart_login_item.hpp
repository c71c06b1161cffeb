#pragma once

#include "kit/platform/login_item.hpp"

// The login item as an XDG autostart entry: "app.velmora.bar.desktop" in the autostart
// folder of the configuration folder, starting this program.
namespace velmora::kit::platform {

class AutostartLoginItem final : public LoginItem {
 public:
  // What is read of an entry: ours is a few hundred bytes.
  static constexpr qint64 maxEntryBytes = 64 * 1024;

  // `entryPath`: the desktop file; `executable`: the program it must start.
  AutostartLoginItem(QString entryPath, QString executable);
  // "<configuration folder>/autostart/app.velmora.bar.desktop".
  static QString entryPathIn(const QString& configHome);

  // On when the entry exists, is not hidden nor switched off, and starts this program.
  bool isEnabled() const override;
  std::expected<void, QString> setEnabled(bool on) override;

  // The entry's text for `executable`.
  static QByteArray entryText(const QString& executable);

 private:
  QString entryPath_;
  QString executable_;
};

}  // namespace velmora::kit::platform
