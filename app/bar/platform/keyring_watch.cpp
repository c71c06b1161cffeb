/*
 * Merges several D-Bus signs of a keyring change into one signal. Property changes are filtered by
 * interface first, while collection and service events go straight to noted(), and all of them
 * meet in one single-shot timer. Without a connected bus nothing is subscribed and the object
 * stays silent.
 */
#include "platform/keyring_watch.hpp"

#include <QDBusServiceWatcher>

namespace velmora::bar {
namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kCollection = QStringLiteral("org.freedesktop.Secret.Collection");
constexpr int kSettleMs = 250;

}  // namespace

KeyringWatch::KeyringWatch(QDBusConnection bus, QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &KeyringWatch::mayHaveChanged);
  if (!bus.isConnected()) return;
  // Any collection's path: the login keyring's, or another the user keeps the items in.
  bus.connect(kSecrets, QString(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
              this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
  bus.connect(kSecrets, QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
              QStringLiteral("CollectionChanged"), this, SLOT(noted()));
  auto* service = new QDBusServiceWatcher(
      kSecrets, bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(service, &QDBusServiceWatcher::serviceRegistered, this, &KeyringWatch::noted);
  connect(service, &QDBusServiceWatcher::serviceOwnerChanged, this, &KeyringWatch::noted);
}

void KeyringWatch::propertiesChanged(const QString& interface, const QVariantMap&, const QStringList&) {
  // Other interfaces of the service report property changes too, and those must not start the
  // timer.
  if (interface == kCollection) noted();
}

// Starting a running timer restarts it, so events at 0, 100 and 200 ms give one signal at about
// 450 ms.
void KeyringWatch::noted() { settle_.start(); }

}  // namespace velmora::bar
