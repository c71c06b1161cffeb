#include "theme/appearance.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::bar {
namespace {

// The desktop portal's settings, as much of them as the app reads.
class FakePortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  uint colorScheme = 0;
  // Counts every Read, so a test can show that the portal was not asked.
  int reads = 0;

 public slots:
  QDBusVariant Read(const QString& group, const QString& key) {
    ++reads;
    // The scheme is wrapped twice, as the real Read does, while announce wraps it once; together
    // they cover both depths that the app unwraps.
    if (group == "org.freedesktop.appearance" && key == "color-scheme")
      return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
    return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
  }
};

class AppearancePortal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.isConnected()) << "needs a session bus (run under dbus-run-session)";
    // The object goes up before the name, so whoever sees the name finds the object behind it.
    ASSERT_TRUE(bus_.registerObject("/org/freedesktop/portal/desktop", &portal_, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus_.registerService("org.freedesktop.portal.Desktop"));
  }
  void TearDown() override {
    bus_.unregisterService("org.freedesktop.portal.Desktop");
    bus_.unregisterObject("/org/freedesktop/portal/desktop");
  }
  void announce(const QString& key, uint value) {
    auto signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                             "SettingChanged");
    signal << QString("org.freedesktop.appearance") << key << QVariant::fromValue(QDBusVariant(value));
    bus_.send(signal);
  }

  QDBusConnection bus_ = QDBusConnection::sessionBus();
  FakePortal portal_;
};

TEST_F(AppearancePortal, OnlyColorSchemeOneIsDark) {
  for (const auto& [scheme, dark] : {std::pair{1u, true}, {0u, false}, {2u, false}, {9u, false}}) {
    portal_.colorScheme = scheme;
    // The value is read in the constructor, so each scheme needs an Appearance made after it is
    // set.
    Appearance appearance(QString(), bus_);
    EXPECT_EQ(appearance.dark(), dark) << scheme;
  }
}

TEST_F(AppearancePortal, FollowsTheDesktopWhileRunning) {
  portal_.colorScheme = 0;
  Appearance appearance(QString(), bus_);
  // Made after the constructor has run, so it counts later changes only.
  QSignalSpy changed(&appearance, &Appearance::darkChanged);
  announce("color-scheme", 1);
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_TRUE(appearance.dark());
  announce("accent-color", 0);  // other settings change nothing
  announce("color-scheme", 2);
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_FALSE(appearance.dark());
  // One for light to dark, one for dark to light. The accent-color signal was sent before the last
  // one, so it has been delivered by now and would have shown up as a third.
  EXPECT_EQ(changed.size(), 2);
}

TEST_F(AppearancePortal, TheVariableForcesTheSchemeWithoutAskingTheDesktop) {
  portal_.colorScheme = 1;
  Appearance light(QStringLiteral("light"), bus_);
  Appearance dark(QStringLiteral("dark"), bus_);
  QSignalSpy changed(&light, &Appearance::darkChanged);
  announce("color-scheme", 1);
  // Nothing is expected to happen, so there is no signal to wait for; this gives the announcement
  // time to arrive.
  QTest::qWait(200);
  EXPECT_FALSE(light.dark());
  EXPECT_TRUE(dark.dark());
  EXPECT_EQ(changed.size(), 0);
  EXPECT_EQ(portal_.reads, 0);
}

TEST(Appearance, WithoutAPortalThePaletteDecides) {
  // Offscreen, with no bus: the default palette is a light one.
  Appearance appearance(QString(), QDBusConnection(QStringLiteral("none")));
  EXPECT_FALSE(appearance.dark());
  appearance.setDark(true);  // the gallery's and the view tests' switch
  EXPECT_TRUE(appearance.dark());
}

}  // namespace
}  // namespace velmora::bar

#include "appearance_test.moc"
