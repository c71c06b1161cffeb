/*
 * Checks PNG writing against real temporary folders, and the delayed picture against real windows
 * driven by the event loop. The window tests request the picture before showing the window, since
 * its first frame is what starts the delay.
 */
#include "shell/snapshot.hpp"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::bar {
namespace {

QImage red() {
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return image;
}

TEST(Snapshot, WritesAPngReplacingWhatWasThere) {
  QTemporaryDir dir;
  const QString path = dir.filePath("shot.png");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // These bytes do not decode as a PNG, so reading a picture back proves the content was replaced.
  old.write("not a picture");
  old.close();
  ASSERT_TRUE(writePng(red(), path));
  const QImage back(path, "PNG");
  EXPECT_EQ(back.size(), QSize(4, 3));
  EXPECT_EQ(back.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"shot.png"});  // no temporary left
}

TEST(Snapshot, AFolderThatCannotBeWrittenLeavesNoFile) {
  QTemporaryDir dir;
  // Three separate refusals: a folder that does not exist, a null image and an empty path.
  EXPECT_FALSE(writePng(red(), dir.filePath("missing/shot.png")));
  EXPECT_FALSE(writePng(QImage(), dir.filePath("empty.png")));
  EXPECT_FALSE(writePng(red(), QString()));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
}

TEST(Snapshot, TakenAfterTheFirstFrameAndTheDelay) {
  QTemporaryDir dir;
  const QString path = dir.filePath("window.png");
  QQuickWindow window;
  window.setColor(Qt::blue);
  window.resize(40, 30);
  snapshotWhenShown(&window, {path, 0.05});
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 5000));
  const QImage shot(path, "PNG");
  // The grab is in device pixels: at a ratio of 2 the 40 by 30 window gives 80 by 60.
  EXPECT_EQ(shot.size(), QSize(40, 30) * window.devicePixelRatio());
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_TRUE(window.isVisible());  // the app runs on
}

TEST(Snapshot, AWindowHiddenDuringTheWaitIsNotDrawn) {
  QTemporaryDir dir;
  const QString path = dir.filePath("hidden.png");
  QQuickWindow window;
  window.resize(40, 30);
  snapshotWhenShown(&window, {path, 0.3});
  QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
  window.show();
  // Hiding must follow a frame, because before one there is no wait to end.
  ASSERT_TRUE(swapped.wait(5000));
  window.hide();
  // Twice the 300 ms delay, so a timer left running would have written the file by now.
  QTest::qWait(600);
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace velmora::bar
