#pragma once

#include <QDBusConnection>
#include <QObject>

#include "kit/platform/url_opener.hpp"
#include "platform/system_opener.hpp"

namespace velmora::bar {

// Web and mail addresses go to the desktop's default handlers through its opener; any other
// address opens nothing. A path is shown selected through the file manager's D-Bus service;
// without one, the folder holding it opens.
class DesktopUrlOpener final : public kit::platform::UrlOpener {
 public:
  explicit DesktopUrlOpener(QDBusConnection bus);

  // http and https with a host, mailto with an address; false when refused or not started.
  bool openUrl(const QUrl& url) override;
  void showInFileManager(const QString& path) override;

 private:
  void openHoldingFolder(const QString& path);

  QDBusConnection bus_;
  SystemOpener opener_;
  QObject calls_;  // parent of the replies still awaited
};

}  // namespace velmora::bar
