/*
 * Text goes straight to the clipboard, while a link passes through the opener, whose own scheme
 * checks decide the bool that openLink() hands back.
 */
#include "platform/desktop_actions.hpp"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>

namespace velmora::bar {

DesktopActions::DesktopActions(QObject* parent) : QObject(parent), opener_(QDBusConnection::sessionBus()) {}

void DesktopActions::copyText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

bool DesktopActions::openLink(const QUrl& url) { return opener_.openUrl(url); }

}  // namespace velmora::bar
