/*
 * Turns SIGTERM, SIGINT and SIGHUP into the `received` signal: the handler writes the signal's
 * number as one byte into a pipe, a notifier on the read end wakes the event loop, and readPipe
 * emits it there. The write end is a single global, so only one instance may be live at a time.
 */
#include "shell/quit_signals.hpp"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <utility>

namespace velmora::bar {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A handler may only write to a descriptor: it cannot reach an object.
int gWriteEnd = -1;

extern "C" void onQuitSignal(int number) {
  // write() can change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &byte, 1);  // a full pipe has one waiting already
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = ends[0];
  gWriteEnd = ends[1];
  notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::readPipe);
  struct sigaction action{};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals() {
  if (!notifier_) return;
  // The old handlers return before the pipe is closed, so a late signal does not write to a closed
  // descriptor.
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
  notifier_.reset();
  ::close(std::exchange(gWriteEnd, -1));
  ::close(readEnd_);
}

void QuitSignals::readPipe() {
  unsigned char numbers[16];
  for (;;) {
    const ssize_t count = ::read(readEnd_, numbers, sizeof numbers);
    // The read end does not block, so an emptied pipe gives -1 and ends the loop.
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) emit received(numbers[i]);
  }
}

}  // namespace velmora::bar
