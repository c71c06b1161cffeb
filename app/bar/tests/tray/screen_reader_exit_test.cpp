// The built app with a screen reader listening, as a blind user runs it: it ends cleanly
// however it is ended, with its window open.
#include <QDBusConnection>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "screen_reader.hpp"
#include "tray_end_to_end.hpp"

namespace velmora::bar::testing {
namespace {

// ms: an app that talks to a reader about every item it shows starts and ends slower, more so
// under the sanitizers; each wait returns as soon as its condition holds.
constexpr int kReaderPatience = 60000;

// How the app ended, in words a failure can show.
std::string endingOf(QProcess& app) {
  if (!QTest::qWaitFor([&] { return app.state() == QProcess::NotRunning; }, kReaderPatience)) return "still running";
  if (app.exitStatus() == QProcess::CrashExit) return "killed by signal " + std::to_string(app.exitCode());
  return "exit code " + std::to_string(app.exitCode());
}

class ScreenReaderAttached : public TrayEndToEnd {
 protected:
  // One reader for all the cases: libatspi joins one accessibility bus in a process's life,
  // and joins none again once it has left it.
  static void SetUpTestSuite() {
    if (ScreenReader::missing()) return;
    reader_ = std::make_unique<ScreenReader>();
    readerFailure_ = reader_->start(QDBusConnection::sessionBus());
  }
  static void TearDownTestSuite() { reader_.reset(); }

  void SetUp() override {
    TrayEndToEnd::SetUp();
    if (HasFatalFailure()) return;
    if (const auto why = ScreenReader::missing()) GTEST_SKIP() << why->toStdString();
    ASSERT_FALSE(readerFailure_) << readerFailure_->toStdString();
  }

  // The app on its canned answers with its window open, once the reader hears it speak.
  QProcess& launchHeard() {
    QProcess& app = launch({"--api-fixtures", VELMORA_BAR_FIXTURES, "--show-window"});
    EXPECT_TRUE(QTest::qWaitFor([] { return !velmoraWindows().isEmpty(); }, kReaderPatience)) << "no window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader_->heardFrom(app.processId()) > 0; }, kReaderPatience))
        << "the reader heard nothing from the app: its accessibility bridge never came on";
    return app;
  }

  static inline std::unique_ptr<ScreenReader> reader_;
  static inline std::optional<QString> readerFailure_;
};

// A logout or a service manager ends the app with SIGTERM.
TEST_F(ScreenReaderAttached, SigtermEndsTheAppCleanly) {
  QProcess& app = launchHeard();
  ASSERT_FALSE(HasFailure());
  ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
  EXPECT_EQ(endingOf(app), "exit code 0");
}

TEST_F(ScreenReaderAttached, QuitEndsTheAppCleanly) {
  QProcess& app = launchHeard();
  ASSERT_FALSE(HasFailure());
  pressIn(velmoraWindows().constFirst(), "ctrl+q");
  EXPECT_EQ(endingOf(app), "exit code 0");
}

// With a tray the app lives on after its window closes, and the window is destroyed then.
TEST_F(ScreenReaderAttached, ClosingTheWindowLeavesTheAppRunning) {
  ASSERT_TRUE(watcher.start());
  QProcess& app = launchHeard();
  ASSERT_FALSE(HasFailure());
  const QString item = waitForItem();
  ASSERT_FALSE(item.isEmpty()) << "the app registered no tray item";
  pressIn(velmoraWindows().constFirst(), "ctrl+w");
  ASSERT_TRUE(QTest::qWaitFor([] { return velmoraWindows().isEmpty(); }, kReaderPatience));
  // The closed window goes on the event loop's next turn; a crash there would come at once.
  QTest::qWait(2000);
  ASSERT_EQ(app.state(), QProcess::Running) << endingOf(app);
  ASSERT_TRUE(click(item, "Quit Velmora"));
  EXPECT_EQ(endingOf(app), "exit code 0");
}

}  // namespace
}  // namespace velmora::bar::testing
