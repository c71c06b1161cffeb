/*
 * Decides over the session bus whether this launch becomes the app or hands over to one already
 * running. A claim alternates between trying to take the bus name and calling Activate on its
 * holder, until the name is owned, the call is answered or the patience runs out. On the owning
 * side the same object serves Activate, and once told to refuse it replies with an error, which
 * keeps the caller trying.
 */
#include "shell/single_instance.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace velmora::bar {

SingleInstance::SingleInstance(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

SingleInstance::~SingleInstance() {
  // The name goes before the object, the reverse of taking them, so the object still stands while
  // the name is held.
  if (owned_) {
    bus_.unregisterService(QString::fromLatin1(kBusName));
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
  }
}

SingleInstance::Taken SingleInstance::take() {
  const QString name = QString::fromLatin1(kBusName);
  const QString path = QString::fromLatin1(kObjectPath);
  // The object goes up before the name: a launch that finds the name can call it at once.
  bus_.registerObject(path, this, QDBusConnection::ExportScriptableSlots);
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus_.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                        QDBusConnectionInterface::DontAllowReplacement);
  if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
    owned_ = true;
    return Taken::Owned;
  }
  bus_.unregisterObject(path);
  // A valid reply without ownership means another connection has the name; an invalid one means
  // the bus request itself failed.
  return reply.isValid() ? Taken::Held : Taken::NoBus;
}

SingleInstance::Outcome SingleInstance::claim(std::chrono::milliseconds patience) {
  if (!bus_.isConnected() || !bus_.interface()) return Outcome::NoBus;
  const QString name = QString::fromLatin1(kBusName);
  const QDeadlineTimer deadline(patience);
  for (;;) {
    switch (take()) {
      case Taken::Owned:
        return Outcome::First;
      case Taken::NoBus:
        return Outcome::NoBus;
      case Taken::Held:
        break;
    }
    // Checked after the attempt, so a patience of zero still tries the name once but does not call
    // its holder.
    if (deadline.hasExpired()) break;
    QDBusMessage call = QDBusMessage::createMethodCall(name, QString::fromLatin1(kObjectPath),
                                                       QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    call << QVariantMap();
    // One call may use all the time left; the floor of 1 ms covers a deadline that passes just
    // after the check above.
    const int wait = static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1));
    if (bus_.call(call, QDBus::Block, wait).type() == QDBusMessage::ReplyMessage) return Outcome::OtherActivated;
    // Refused (it is quitting), gone meanwhile, or silent: once it lets the name go, take it.
    if (!deadline.hasExpired()) QThread::msleep(100);
  }
  const QDBusReply<uint> pid = bus_.interface()->servicePid(name);
  holder_ = pid.isValid() ? pid.value() : 0;
  return Outcome::OtherNotAnswering;
}

QString SingleInstance::notAnsweringText(qint64 holder, std::chrono::milliseconds patience) {
  // Whole seconds, rounded down: 8000 ms reads as 8, 1500 ms as 1.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(patience).count();
  const QString which = holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString();
  return QStringLiteral("Velmora is already running%1 but has not answered for %2 seconds. Wait for it, or "
                        "end that process, then open Velmora again.")
      .arg(which)
      .arg(seconds);
}

void SingleInstance::Activate(const QVariantMap&) {
  if (refusing_) {
    if (calledFromDBus()) sendErrorReply(QDBusError::Failed, QStringLiteral("Velmora is quitting"));
    return;
  }
  emit activationRequested();
}

}  // namespace velmora::bar
