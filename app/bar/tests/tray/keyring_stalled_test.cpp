// The built app while its keyring never answers (the daemon held still, as a hung one is):
// quitting does not wait on it, and a launch meanwhile is not lost.
#include "support/secret_service.hpp"  // first: GLib names a member `signals`, a keyword to Qt

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include "tray_end_to_end.hpp"

namespace velmora::bar::testing {
namespace {

// Whether one of process `pid`'s threads is named `name`. GLib talks D-Bus on a thread it
// names "gdbus"; the app starts it when it first reaches the keyring (its own D-Bus is Qt's).
bool hasThread(qint64 pid, const QString& name) {
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks + u'/' + task + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name) return true;
  }
  return false;
}

// The keyring daemon is held still for the whole test.
class KeyringStalledApp : public TrayEndToEnd {
 protected:
  void SetUp() override {
    TrayEndToEnd::SetUp();
    VELMORA_NEED_KEYRING_TO_STALL();
    stalled_.emplace();
    ASSERT_TRUE(stalled_->stalled());
    ASSERT_TRUE(watcher.start());
  }
  // Starts the app and waits for its tray item and for its keyring read to be under way; the
  // item, or empty when either did not come.
  QString launchWaitingOnTheKeyring(QProcess*& app) {
    app = &launch();
    const QString item = waitForItem();
    if (item.isEmpty()) return {};
    const auto reading = [&] { return hasThread(app->processId(), QStringLiteral("gdbus")); };
    return QTest::qWaitFor(reading, kPatience) ? item : QString();
  }

 private:
  std::optional<::velmora::testing::StalledKeyring> stalled_;
};

// Before, the quit joined the keyring's thread, which waited for an answer that never came.
TEST_F(KeyringStalledApp, QuitEndsTheAppSoonWhileItsKeyringReadNeverGetsAnAnswer) {
  QProcess* app = nullptr;
  const QString item = launchWaitingOnTheKeyring(app);
  ASSERT_FALSE(item.isEmpty()) << "no tray item, or the app never reached the keyring";

  ASSERT_TRUE(click(item, "Quit Velmora"));
  QElapsedTimer quitting;
  quitting.start();
  EXPECT_EQ(exitOf(*app), 0);
  // About a second on an idle machine; the bound leaves a loaded one room and still lies far
  // below the 25 s the keyring's own calls wait before they time out.
  EXPECT_LT(quitting.elapsed(), 10000);
}

// A launch while the first is on its way out (its keyring given up at the end) waits for the
// name and becomes the app, rather than handing over to an app that is going.
TEST_F(KeyringStalledApp, ASecondLaunchWhileTheFirstQuitsBecomesTheApp) {
  QProcess* first = nullptr;
  const QString item = launchWaitingOnTheKeyring(first);
  ASSERT_FALSE(item.isEmpty()) << "no tray item, or the app never reached the keyring";

  ASSERT_TRUE(click(item, "Quit Velmora"));
  QProcess& second = launch();
  EXPECT_EQ(exitOf(*first), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.items().size() == 2; }, kPatience))
      << "the second launch showed no icon";
  EXPECT_EQ(second.state(), QProcess::Running) << "the second launch ended";
  ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
  EXPECT_EQ(exitOf(second), 0);
}

}  // namespace
}  // namespace velmora::bar::testing
