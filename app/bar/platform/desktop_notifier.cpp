/*
 * Turns a title and body into one Notify call and sends it either asynchronously or blocking,
 * building the same message both ways. Only the asynchronous way uses the fallback: at once when
 * the bus is not connected, or later when the reply is an error.
 */
#include "platform/desktop_notifier.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

#include "kit/platform/notification_text.hpp"

namespace velmora::bar {
namespace {

QDBusMessage notifyCall(const kit::platform::NotificationText& text) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  const QVariantMap hints{{QStringLiteral("suppress-sound"), true},
                          {QStringLiteral("desktop-entry"), QStringLiteral("app.velmora.bar")}};
  // The server matches arguments by order and D-Bus type, so 0 must stay unsigned (it replaces no
  // earlier notification) and -1 signed (the server picks the expiry).
  call << QStringLiteral("Velmora") << 0u << QString() << text.title << text.body << QStringList() << hints << -1;
  return call;
}

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, Fallback fallback)
    : bus_(std::move(bus)), fallback_(std::move(fallback)) {}

void DesktopNotifier::notify(const QString& title, const QString& body) {
  const kit::platform::NotificationText text = kit::platform::notificationText(title, body);
  if (!bus_.isConnected()) {
    if (fallback_) fallback_(text.title, text.plainBody);
    return;
  }
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notifyCall(text)), &calls_);
  // The lambda owns copies of the fallback and texts, since the reply arrives after notify() has
  // returned.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls_,
                   [fallback = fallback_, title = text.title, plain = text.plainBody](QDBusPendingCallWatcher* done) {
                     done->deleteLater();
                     if (done->isError() && fallback) fallback(title, plain);
                   });
}

bool DesktopNotifier::notifyAndWait(const QString& title, const QString& body) {
  if (!bus_.isConnected()) return false;
  // No reply within 3000 ms yields an error message, hence false.
  return bus_.call(notifyCall(kit::platform::notificationText(title, body)), QDBus::Block, 3000).type() ==
         QDBusMessage::ReplyMessage;
}

}  // namespace velmora::bar
