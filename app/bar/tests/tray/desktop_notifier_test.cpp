// The notifier against a notification server on the test's own session bus.
#include "platform/desktop_notifier.hpp"

#include <QDBusConnection>
#include <QTest>

#include <gtest/gtest.h>

#include "fake_desktop.hpp"

namespace velmora::bar::testing {
namespace {

// What the notifier handed to its fallback.
struct Balloon {
  QString title;
  QString body;
};

// With a server on the bus the body travels as markup, so "<", ">" and "&" must arrive escaped,
// while the token's value arrives as three bullets.
TEST(DesktopNotifier, SendsEscapedMaskedTextWithoutSound) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected());
  FakeNotifications server(bus);
  ASSERT_TRUE(server.start());
  QList<Balloon> balloons;
  DesktopNotifier notifier(bus, [&](const QString& t, const QString& b) { balloons.append({t, b}); });

  notifier.notify("Velmora sync failed", "<b>401</b> for token=s3cr3t & more");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.sent.isEmpty(); }, 5000));
  const FakeNotifications::Sent& sent = server.sent.constFirst();
  EXPECT_EQ(sent.appName, "Velmora");
  EXPECT_EQ(sent.summary, "Velmora sync failed");
  EXPECT_EQ(sent.body, QString("&lt;b&gt;401&lt;/b&gt; for token=\u2022\u2022\u2022 &amp; more"));
  EXPECT_EQ(sent.hints.value("suppress-sound"), QVariant(true));
  // A wrongly used fallback could come late, through the event loop, so the loop gets 50 ms before
  // the list is checked for being empty.
  QTest::qWait(50);
  EXPECT_TRUE(balloons.isEmpty());
}

// No server is started here, and the one of the test above gave its name back when destroyed. The
// fallback gets the tags unescaped, but the secret is still masked.
TEST(DesktopNotifier, WithoutAServerTheFallbackShowsThePlainMaskedText) {
  QList<Balloon> balloons;
  DesktopNotifier notifier(QDBusConnection::sessionBus(),
                           [&](const QString& t, const QString& b) { balloons.append({t, b}); });
  notifier.notify("3 sessions synced", "<i>repo</i> with vlm_AbC123");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !balloons.isEmpty(); }, 5000));
  EXPECT_EQ(balloons.constFirst().title, "3 sessions synced");
  EXPECT_EQ(balloons.constFirst().body, QString("<i>repo</i> with \u2022\u2022\u2022"));
}

}  // namespace
}  // namespace velmora::bar::testing
