#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

using AtspiEventListener = struct _AtspiEventListener;

namespace velmora::bar::testing {

// A screen reader on the test's session bus, as the desktop runs one: the accessibility bus
// (at-spi's launcher), the desktop's switch saying a reader is on, and a listener registered
// for every object, window and focus event, as readers register. Apps started after `start()`
// speak to it; it hears them while the test's event loop turns.
class ScreenReader {
 public:
  // Why no reader can run here (the bus launcher or the reader's library is missing); none
  // when one can.
  static std::optional<QString> missing();

  ScreenReader() = default;
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // Starts the bus, turns the reader on and registers the listener; what went wrong, if any.
  std::optional<QString> start(QDBusConnection bus);
  // How many events the reader has heard from process `pid`.
  int heardFrom(qint64 pid) const { return heard_.value(pid); }

 private:
  QTemporaryDir runtime_;  // the launcher's home: its bus socket and settings stay in here
  QProcess launcher_;
  AtspiEventListener* listener_ = nullptr;
  QHash<qint64, int> heard_;  // events heard, by the process they came from
};

}  // namespace velmora::bar::testing
