#include "shell/main_window.hpp"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "kit/bar/router.hpp"
#include "shell/engine.hpp"

namespace velmora::bar {
namespace {

using kit::bar::Destination;

struct Fixture {
  Fixture() { prepareEngine(engine); }
  QQmlEngine engine;
  kit::bar::Router router;
  MainWindow window{engine, router};
};

TEST(MainWindow, OneWindowMadeOnOpenGoneOnCloseAndMadeAgain) {
  Fixture f;
  QSignalSpy closed(&f.window, &MainWindow::closed);
  EXPECT_EQ(f.window.window(), nullptr);  // nothing before the first open

  f.window.open();
  QPointer<QQuickWindow> first = f.window.window();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  f.window.open();  // brought forward, not made twice
  EXPECT_EQ(f.window.window(), first.data());

  first->close();
  EXPECT_EQ(closed.count(), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);
  EXPECT_EQ(f.window.window(), nullptr);

  // A page chosen while the window is closed shows when it opens again.
  f.router.setDestination(Destination::Usage);
  f.window.open();
  ASSERT_NE(f.window.window(), nullptr);
  EXPECT_EQ(f.window.window()->property("destination").toString(), "usage");
  f.router.setDestination(Destination::Brain);
  EXPECT_EQ(f.window.window()->property("destination").toString(), "brain");
}

TEST(MainWindow, ShortcutsReachTheRouterAndTheApp) {
  Fixture f;
  QSignalSpy sync(&f.window, &MainWindow::syncRequested);
  QSignalSpy quit(&f.window, &MainWindow::quitRequested);
  QSignalSpy closed(&f.window, &MainWindow::closed);
  f.window.open();
  QQuickWindow* window = f.window.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  const struct {
    Qt::Key key;
    Destination page;
  } pages[] = {{Qt::Key_3, Destination::Timeline}, {Qt::Key_6, Destination::Sessions},
               {Qt::Key_8, Destination::Settings}, {Qt::Key_1, Destination::Wiki}};
  for (const auto& c : pages) {
    QTest::keyClick(window, c.key, Qt::ControlModifier);
    EXPECT_EQ(f.router.destination(), c.page) << c.key;
  }
  f.router.setDestination(Destination::Usage);
  QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);  // each press counts
  EXPECT_EQ(f.router.newNoteRequest(), 2);
  EXPECT_EQ(f.router.destination(), Destination::Wiki);
  QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(f.router.searchRequest(), 1);
  QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(sync.count(), 1);
  QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quit.count(), 1);
  QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace velmora::bar
