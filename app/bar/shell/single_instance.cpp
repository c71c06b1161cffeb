#include "shell/single_instance.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace velmora::bar {

SingleInstance::SingleInstance(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

SingleInstance::~SingleInstance() {
  if (owned_) {
    bus_.unregisterService(QString::fromLatin1(kBusName));
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
  }
}

SingleInstance::Outcome SingleInstance::claim() {
  if (!bus_.isConnected() || !bus_.interface()) return Outcome::NoBus;
  const QString name = QString::fromLatin1(kBusName);
  const QString path = QString::fromLatin1(kObjectPath);
  // The object goes up before the name: a launch that finds the name can call it at once.
  bus_.registerObject(path, this, QDBusConnection::ExportScriptableSlots);
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus_.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                        QDBusConnectionInterface::DontAllowReplacement);
  if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
    owned_ = true;
    return Outcome::First;
  }
  bus_.unregisterObject(path);
  if (!reply.isValid()) return Outcome::NoBus;
  QDBusMessage call = QDBusMessage::createMethodCall(name, path, QStringLiteral("org.freedesktop.Application"),
                                                     QStringLiteral("Activate"));
  call << QVariantMap();
  bus_.call(call, QDBus::Block, 5000);
  return Outcome::OtherActivated;
}

void SingleInstance::Activate(const QVariantMap&) { emit activationRequested(); }

}  // namespace velmora::bar
