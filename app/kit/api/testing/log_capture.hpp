/*
 * Collects Qt log messages for tests by swapping in its own message handler and restoring the
 * earlier one on destruction. The text is one static string shared by all instances, cleared when
 * a capture starts and still readable after it ends.
 */
#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora::kit::testing {

// Every message logged while it lives, one "<category> <message>" line each.
class LogCapture {
 public:
  LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handle)) { text().clear(); }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  // A copy would restore the earlier handler a second time.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  static QString& text() {
    static QString captured;
    return captured;
  }

 private:
  static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
    text() += QString::fromUtf8(context.category) + u' ' + message + u'\n';
  }
  QtMessageHandler previous_;
};

}  // namespace velmora::kit::testing
