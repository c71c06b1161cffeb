#pragma once

#include <QObject>

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace velmora::bar {

// SIGTERM, SIGINT and SIGHUP (a logout, a service manager, a terminal closing) as a Qt
// signal on the main thread, so the app ends as Quit ends it, children included. The
// handler only writes the signal's number to a pipe; a notifier reads it on the event loop.
// One instance at a time; the handlers found before it come back when it goes.
class QuitSignals : public QObject {
  Q_OBJECT

 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // False when the pipe could not be made: the signals then keep their previous handling.
  bool installed() const { return notifier_ != nullptr; }

 signals:
  void received(int signal);

 private:
  void readPipe();

  int readEnd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  struct sigaction previous_[3]{};
};

}  // namespace velmora::bar
