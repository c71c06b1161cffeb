/*
 * Filters addresses by scheme before they reach the system opener, and asks the file manager over
 * D-Bus to show a path. That request falls back to opening the parent folder, at once without a
 * bus or later on an error reply.
 */
#include "platform/desktop_url_opener.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>

namespace velmora::bar {

DesktopUrlOpener::DesktopUrlOpener(QDBusConnection bus) : bus_(std::move(bus)) {}

bool DesktopUrlOpener::openUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  const bool web = (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
  const bool mail = scheme == u"mailto" && !url.path().isEmpty();
  return url.isValid() && (web || mail) && opener_.open(url);
}

void DesktopUrlOpener::openHoldingFolder(const QString& path) {
  opener_.open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void DesktopUrlOpener::showInFileManager(const QString& path) {
  if (!bus_.isConnected()) {
    openHoldingFolder(path);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), &calls_);
  // Capturing this is sound because calls_, a member, is the context: its destruction drops the
  // connection.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls_, [this, path](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    if (done->isError()) openHoldingFolder(path);
  });
}

}  // namespace velmora::bar
