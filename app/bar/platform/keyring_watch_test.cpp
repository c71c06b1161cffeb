#include "platform/keyring_watch.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora::bar {
namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kLogin = QStringLiteral("/org/freedesktop/secrets/collection/login");

// The keyring for real, on a private session bus (run through with_keyring.sh under
// dbus-run-session): its login collection locked and unlocked again in the running daemon, as a
// screen lock and the user's unlock do, with no prompt.
class KeyringWatchOnTheBus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isConnected()) << "needs a session bus (run under dbus-run-session)";
    ASSERT_NE(std::getenv("VELMORA_TEST_KEYRING_PASSWORD"), nullptr) << "needs the keyring of with_keyring.sh";
  }
  QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kSecrets, kServicePath, interface, method);
    message.setArguments(arguments);
    return bus_.call(message, QDBus::Block, 30'000);
  }
  bool lock() {
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
                                    {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kLogin)})});
    return reply.type() == QDBusMessage::ReplyMessage;
  }
  // The daemon's own way to unlock with the password, for tools that have no prompt to show.
  bool unlock() {
    const QDBusMessage opened =
        call(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"),
             {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2) return false;
    QDBusArgument secret;
    secret.beginStructure();
    secret << opened.arguments().at(1).value<QDBusObjectPath>() << QByteArray()
           << QByteArray(std::getenv("VELMORA_TEST_KEYRING_PASSWORD")) << QStringLiteral("text/plain");
    secret.endStructure();
    const QDBusMessage reply = call(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                                    QStringLiteral("UnlockWithMasterPassword"),
                                    {QVariant::fromValue(QDBusObjectPath(kLogin)), QVariant::fromValue(secret)});
    return reply.type() == QDBusMessage::ReplyMessage;
  }

  QDBusConnection bus_ = QDBusConnection::sessionBus();
};

TEST_F(KeyringWatchOnTheBus, AnUnlockIsSaid) {
  KeyringWatch watch(bus_);
  QSignalSpy said(&watch, &KeyringWatch::mayHaveChanged);
  ASSERT_TRUE(lock());
  ASSERT_TRUE(said.wait(10'000));  // locking is a change of the collection too
  said.clear();
  ASSERT_TRUE(unlock());
  ASSERT_TRUE(said.wait(10'000));
}

}  // namespace
}  // namespace velmora::bar
