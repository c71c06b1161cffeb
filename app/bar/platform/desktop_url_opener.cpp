#include "platform/desktop_url_opener.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace velmora::bar {
namespace {

void openHoldingFolder(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(QDBusConnection bus) : bus_(std::move(bus)) {}

bool DesktopUrlOpener::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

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
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls_, [path](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    if (done->isError()) openHoldingFolder(path);
  });
}

}  // namespace velmora::bar
