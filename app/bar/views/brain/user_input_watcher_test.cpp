#include "views/brain/user_input_watcher.hpp"

#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::bar {
namespace {

// Takes every press and release it is given.
class Grabbing : public QQuickItem {
 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// A window with the watched item at (50, 50, 100 x 100) and a child inside it that takes
// every click, as a web view's own items do.
class UserInputWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(200, 200);
    target.setParentItem(window.contentItem());
    target.setPosition({50, 50});
    target.setSize({100, 100});
    inner.setParentItem(&target);
    inner.setSize({100, 100});
    inner.setAcceptedMouseButtons(Qt::AllButtons);
    inner.setFlag(QQuickItem::ItemIsFocusScope);
    other.setParentItem(window.contentItem());
    other.setSize({40, 40});
    watcher.setTarget(&target);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QQuickWindow window;
  QQuickItem target;
  Grabbing inner;
  QQuickItem other;
  UserInputWatcher watcher;
};

// Only a primary or middle click, a tap, Return or Enter may follow a link; a right click
// once opened the link it was on.
TEST_F(UserInputWatcherTest, AClickOrAKeyOfTheUserOnTheTargetAndNothingElse) {
  QSignalSpy acted(&watcher, &UserInputWatcher::acted);
  QSignalSpy otherwise(&watcher, &UserInputWatcher::actedOtherwise);
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(20, 20));
  QTest::mouseMove(&window, QPoint(100, 100));
  EXPECT_EQ(acted.count(), 0);
  EXPECT_EQ(otherwise.count(), 0);
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(acted.count(), 1);
  QTest::mouseClick(&window, Qt::MiddleButton, {}, QPoint(140, 140));
  EXPECT_EQ(acted.count(), 2);
  for (const Qt::MouseButton button : {Qt::RightButton, Qt::BackButton}) {
    QTest::mouseClick(&window, button, {}, QPoint(100, 100));
  }
  EXPECT_EQ(acted.count(), 2);
  EXPECT_EQ(otherwise.count(), 2);

  other.forceActiveFocus();
  QTest::keyClick(&window, Qt::Key_Return);
  QTest::keyClick(&window, Qt::Key_A);
  EXPECT_EQ(acted.count(), 2);
  EXPECT_EQ(otherwise.count(), 2);
  inner.forceActiveFocus();
  QTest::keyClick(&window, Qt::Key_A);
  EXPECT_EQ(acted.count(), 2);
  EXPECT_EQ(otherwise.count(), 3);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(&window, key);
  EXPECT_EQ(acted.count(), 4);
  EXPECT_EQ(otherwise.count(), 4);

  target.setVisible(false);
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseClick(&window, Qt::RightButton, {}, QPoint(100, 100));
  EXPECT_EQ(acted.count(), 4);
  EXPECT_EQ(otherwise.count(), 4);
}

}  // namespace
}  // namespace velmora::bar
