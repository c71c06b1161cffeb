// The discovered tests run as CTest is told to run them: offscreen and away from any session
// bus, so that the palette and not a desktop's portal decides the appearance they see.
#include <QDBusConnection>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(BarTestEnvironment, EveryVariableCTestSetsArrives) {
  if (qEnvironmentVariable("VELMORA_BAR_TEST_ENVIRONMENT") != u"ctest") GTEST_SKIP() << "not run by ctest";
  const struct {
    const char* name;
    const char* value;
  } expected[] = {
      {"QT_QPA_PLATFORM", "offscreen"},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"},
  };
  for (const auto& variable : expected) {
    EXPECT_EQ(qgetenv(variable.name).toStdString(), variable.value) << variable.name;
  }
  EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
}

}  // namespace
