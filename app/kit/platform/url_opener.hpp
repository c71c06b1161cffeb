#pragma once

#include <QString>
#include <QUrl>

// Hands addresses and folders to the desktop: the browser, the file manager.
namespace velmora::kit::platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when nothing took it.
  virtual bool openUrl(const QUrl& url) = 0;
  // Shows the file or folder selected in the file manager, else opens the folder holding it.
  virtual void showInFileManager(const QString& path) = 0;
};

}  // namespace velmora::kit::platform
