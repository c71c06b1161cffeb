#pragma once

#include <QDBusConnection>
#include <QObject>

#include "kit/platform/url_opener.hpp"

namespace velmora::bar {

// Addresses go to the desktop's default handlers. A path is shown selected through the file
// manager's D-Bus service; without one, the folder holding it opens.
class DesktopUrlOpener final : public kit::platform::UrlOpener {
 public:
  explicit DesktopUrlOpener(QDBusConnection bus);

  bool openUrl(const QUrl& url) override;
  void showInFileManager(const QString& path) override;

 private:
  QDBusConnection bus_;
  QObject calls_;  // parent of the replies still awaited
};

}  // namespace velmora::bar
