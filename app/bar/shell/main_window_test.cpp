#include "shell/main_window.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/navigation/router.hpp"
#include "kit/tray/tray_menu_model.hpp"
#include "platform/desktop_actions.hpp"
#include "shell/app_models.hpp"
#include "shell/engine.hpp"
#include "shell/menu_renderer.hpp"
#include "tests/item_named.hpp"

namespace velmora::bar {
namespace {

using kit::window::Destination;

void windowTestTextsNamed(QQuickItem* root, const QString& name, QStringList& texts) {
  if (root->objectName() == name) texts << root->property("text").toString();
  for (QQuickItem* child : root->childItems()) windowTestTextsNamed(child, name, texts);
}

struct Fixture {
  Fixture() {
    prepareEngine(engine);
    models.router = &router;
  }
  QQmlEngine engine;
  kit::window::Router router;
  AppModels models;
  MainWindow window{engine, models};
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
  // The tray menu shows Ctrl+R and Ctrl+Q beside its entries; the keys stay the window's.
  kit::tray::TrayMenuModel trayMenu([] { return kit::tray::MenuInput(); });
  trayMenu.rebuild();
  MenuRenderer trayEntries(trayMenu);
  QSignalSpy chosenInTray(&trayMenu, &kit::tray::TrayMenuModel::commandChosen);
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
  // With the main window gone, the keys do nothing in a window that is not it.
  QWindow other;
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  QTest::keyClick(&other, Qt::Key_R, Qt::ControlModifier);
  QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(sync.count(), 1);
  EXPECT_EQ(quit.count(), 1);
  EXPECT_EQ(chosenInTray.count(), 0);
}

// The window's first frame lies in the room its screen leaves free, at whatever scale the
// desktop runs; ctest runs this on the small offscreen screen and on laptop screens at 1.5× and
// 2×. The window keeps its own size where that fits; where it does not, it fills the room in
// that direction, and its least size gives way where the room is smaller still.
TEST(MainWindow, FirstSizeFitsTheRoomTheScreenLeaves) {
  Fixture f;
  f.window.open();
  QQuickWindow* window = f.window.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QRect room = window->screen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QSize inside = room.size() - (frame.size() - window->size());
  SCOPED_TRACE(QStringLiteral("room %1x%2 at %3x, frame %4x%5 at %6,%7")
                   .arg(room.width()).arg(room.height()).arg(window->devicePixelRatio())
                   .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y()).toStdString());
  EXPECT_TRUE(room.contains(frame));
  EXPECT_EQ(window->width(), std::min(1180, inside.width()));
  EXPECT_EQ(window->height(), std::min(740, inside.height()));
  EXPECT_EQ(window->minimumSize(), QSize(900, 560).boundedTo(inside));
}

// Without a tray closing the window quits the app: the guard keeps it open while the user is
// asked about unsaved work, and lets it go afterwards.
TEST(MainWindow, AGuardedCloseKeepsTheWindowAndSaysSo) {
  Fixture f;
  bool mayClose = false;
  f.window.setCloseGuard([&] { return mayClose; });
  QSignalSpy held(&f.window, &MainWindow::closeHeld);
  QSignalSpy closed(&f.window, &MainWindow::closed);
  f.window.open();
  QPointer<QQuickWindow> window = f.window.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(held.count(), 1);
  window->close();
  ASSERT_EQ(held.count(), 2);
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(f.window.window(), window.data());
  EXPECT_TRUE(window->isVisible());

  mayClose = true;
  window->close();
  EXPECT_EQ(held.count(), 2);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(f.window.window(), nullptr);
}

TEST(MainWindow, MarkupInAWorkspaceNameShowsAsTextAndFetchesNothing) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QSignalSpy connections(&server, &QTcpServer::newConnection);
  const QString name = QStringLiteral("<b>R&D</b><img src=http://127.0.0.1:%1/x>").arg(server.serverPort());
  kit::testing::WorkspaceRig rig;
  rig.markCLIChecked();
  rig.save(QStringLiteral("ws_1"), name, QStringLiteral("tok-1"), true);
  Fixture f;
  f.models.workspace = &rig.make();
  f.window.open();
  QQuickWindow* shown = f.window.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));

  QQuickItem* footer = testing::itemNamed(shown->contentItem(), QStringLiteral("accountFooter"));
  ASSERT_TRUE(footer);
  QQuickItem* nameLine = testing::itemNamed(footer, QStringLiteral("accountName"));
  ASSERT_TRUE(nameLine);
  EXPECT_EQ(nameLine->property("text").toString(), name);
  auto* menu = footer->findChild<QObject*>(QStringLiteral("workspaceMenu"));
  ASSERT_TRUE(menu);
  QMetaObject::invokeMethod(menu, "open");
  QStringList titles;
  windowTestTextsNamed(shown->contentItem(), QStringLiteral("menuRowLabel"), titles);
  EXPECT_TRUE(titles.contains(name)) << titles.join(" | ").toStdString();
  shown->grabWindow();  // drawn: anything the text would load has been asked for
  QTest::qWait(200);
  EXPECT_EQ(connections.count(), 0);
}

TEST(DesktopActions, CopiesExactlyAndOpensOnlyWebAndMailLinks) {
  DesktopActions actions;
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  const QString message = QStringLiteral("sync failed: <b>R&D</b>\nsecond line");
  actions.copyText(message);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), message);
  // Refused before anything reaches the desktop.
  for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "velmora://page/x", "data:text/html,x",
                              "https://", "ftp://example.com/x", "mailto:"})
    EXPECT_FALSE(actions.openLink(QUrl(QString::fromUtf8(address)))) << address;
}

}  // namespace
}  // namespace velmora::bar
