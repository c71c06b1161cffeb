#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "kit/navigation/router.hpp"
#include "kit/sync_control/testing/bar_fixture.hpp"
#include "shell/app_models.hpp"
#include "shell/engine.hpp"
#include "shell/main_window.hpp"
#include "tests/item_named.hpp"

namespace velmora::bar {
namespace {

// The window's sync footer over a real bar model and a stand-in program: what a run in
// progress and a failed run look like to the user.
class SyncFooterInTheWindow : public kit::testing::BarFixture {
 protected:
  SyncFooterInTheWindow() {
    prepareEngine(engine);
    models.router = &router;
    models.bar = &make();
  }

  QQuickItem* item(const QString& name) { return testing::itemNamed(window.window()->contentItem(), name); }
  QString text(const QString& name) { return item(name)->property("text").toString(); }
  // Pictures for looking at, when a folder is named (VELMORA_SHOT_DIR).
  void picture(const QString& name) {
    const QString folder = qEnvironmentVariable("VELMORA_SHOT_DIR");
    if (folder.isEmpty()) return;
    const QString appearance = qEnvironmentVariable("VELMORA_APPEARANCE", QStringLiteral("auto"));
    window.window()->grabWindow().save(QDir(folder).filePath(name + u'-' + appearance + QStringLiteral(".png")));
  }

  QQmlEngine engine;
  kit::window::Router router;
  AppModels models;
  MainWindow window{engine, models};
};

TEST_F(SyncFooterInTheWindow, ShowsARunThenItsFailureWithTheWayToCopyIt) {
  window.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
  ASSERT_TRUE(item(QStringLiteral("syncNow")));
  EXPECT_EQ(text(QStringLiteral("syncNow")), u"Sync Now");
  EXPECT_FALSE(item(QStringLiteral("syncError"))->isVisible());

  const QString failure = QStringLiteral("the service is down <b>for now</b>");
  velmora.answer("sync", {"", "error: " + failure.toUtf8() + "\n", 2});
  velmora.hold("sync");
  model->syncNow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return text(QStringLiteral("syncNow")) == u"Syncing…"; }));
  EXPECT_FALSE(item(QStringLiteral("syncNow"))->isEnabled());
  picture(QStringLiteral("footer-syncing"));

  velmora.release("sync");
  ASSERT_TRUE(waitForSync());
  EXPECT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("syncError"))->isVisible(); }));
  EXPECT_EQ(text(QStringLiteral("syncError")), failure);  // as held: markup stays text
  EXPECT_TRUE(item(QStringLiteral("copyError"))->isVisible());
  EXPECT_EQ(text(QStringLiteral("syncNow")), u"Sync Now");
  EXPECT_TRUE(item(QStringLiteral("syncNow"))->isEnabled());
  picture(QStringLiteral("footer-failed"));
}

// Cancel Sync after the program sent two sessions: the footer says so, in full.
TEST_F(SyncFooterInTheWindow, ACancelledRunSaysWhatItSentInFull) {
  now = QDateTime::currentDateTimeUtc();  // the footer words the time since by the wall clock
  window.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
  velmora.answer("sync", {.outOnTerm = kit::testing::syncReportLine(2)});
  velmora.hold("sync");
  model->syncNow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return velmora.calls("sync").size() == 1; }, 20'000));
  model->cancelSync();
  ASSERT_TRUE(waitForSync());
  const QString line = QStringLiteral("Sync cancelled just now: 2 sessions sent");
  EXPECT_TRUE(QTest::qWaitFor([&] { return text(QStringLiteral("syncStatus")) == line; }))
      << text(QStringLiteral("syncStatus")).toStdString();
  EXPECT_FALSE(item(QStringLiteral("syncStatus"))->property("truncated").toBool());
  EXPECT_FALSE(item(QStringLiteral("syncError"))->isVisible());
  picture(QStringLiteral("footer-cancelled"));
  velmora.release("sync");
}

}  // namespace
}  // namespace velmora::bar
