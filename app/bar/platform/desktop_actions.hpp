#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include "platform/desktop_url_opener.hpp"

namespace velmora::bar {

// What the views hand to the desktop: text to the clipboard, web and mail addresses to
// their default applications. Any other address opens nothing.
class DesktopActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit DesktopActions(QObject* parent = nullptr);

  // The clipboard holds exactly `text` afterwards, as plain text.
  Q_INVOKABLE void copyText(const QString& text);
  // http, https and mailto only; false when refused or nothing took it.
  Q_INVOKABLE bool openLink(const QUrl& url);

 private:
  DesktopUrlOpener opener_;
};

}  // namespace velmora::bar
