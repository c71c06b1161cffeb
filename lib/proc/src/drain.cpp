/*
 * Moves bytes through pipes with poll(), so that a wait for data or for room can be ended from
 * another thread. drain() reads several streams on one thread and hands each chunk to its stream's
 * callback; feed() writes one text. Both can also poll the read end of a StopSwitch: pull() closes
 * the write end, and that hang-up stays visible to all who poll it, since nobody reads it away.
 */
#include "velmora_proc/drain.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <vector>

namespace velmora::proc {
namespace {

constexpr std::size_t kChunk = 8192;

// Holds SIGPIPE back on this thread for one write; a signal the write raised is taken
// off the thread before the old mask returns, so it never reaches the host.
class HeldPipeSignal {
 public:
  HeldPipeSignal() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE pending before the write is not ours, so the destructor must leave it pending.
    already_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~HeldPipeSignal() {
    if (raised_ && !already_pending_) {
      const timespec now{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  HeldPipeSignal(const HeldPipeSignal&) = delete;
  HeldPipeSignal& operator=(const HeldPipeSignal&) = delete;
  void raised() { raised_ = true; }

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool already_pending_ = false;
  bool raised_ = false;
};

}  // namespace

std::expected<StopSwitch, int> StopSwitch::make() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  return StopSwitch(UniqueFd(fds[0]), fds[1]);
}

// The source is left with -1, so its destructor closes nothing.
StopSwitch::StopSwitch(StopSwitch&& other) noexcept
    : watch_(std::move(other.watch_)), pull_(other.pull_.exchange(-1)) {}

StopSwitch::~StopSwitch() { pull(); }

void StopSwitch::pull() {
  // The exchange gives the descriptor to one caller only, so repeated or concurrent pulls close it
  // once.
  const int fd = pull_.exchange(-1);
  if (fd >= 0) ::close(fd);
}

DrainEnd drain(std::span<Stream> streams, int stop_fd) {
  std::vector<pollfd> watch;
  // owner[i] belongs to watch[i]; the stop entry comes last and has no owner.
  std::vector<Stream*> owner;
  for (auto& stream : streams) {
    if (stream.fd < 0) continue;
    watch.push_back({stream.fd, POLLIN, 0});
    owner.push_back(&stream);
  }
  const std::size_t open_streams = watch.size();
  if (stop_fd >= 0) watch.push_back({stop_fd, POLLIN, 0});
  std::size_t ended = 0;
  char chunk[kChunk];
  while (ended < open_streams) {
    const int n = ::poll(watch.data(), watch.size(), -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DrainEnd::Failed;
    // Checked before the streams, so a stop wins over output that is ready, which then stays
    // unread.
    if (stop_fd >= 0 && watch.back().revents != 0) return DrainEnd::Stopped;
    for (std::size_t i = 0; i < open_streams; ++i) {
      // A hang-up counts as an event too: read() then returns what is left, and 0 after that.
      if (watch[i].fd < 0 || watch[i].revents == 0) continue;
      const ssize_t got = ::read(watch[i].fd, chunk, sizeof chunk);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got < 0) return DrainEnd::Failed;
      if (got == 0) {
        watch[i].fd = -1;  // poll skips it from now on
        ++ended;
        continue;
      }
      if (owner[i]->chunk) owner[i]->chunk(std::string_view(chunk, static_cast<std::size_t>(got)));
    }
  }
  return DrainEnd::Complete;
}

// Non-blocking because poll() promises room for some bytes, not for the whole rest; a blocking
// write could hang where a stop cannot reach it. Empty text returns true without a write, even
// when the reader is gone.
bool feed(int fd, std::string_view text, int stop_fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::size_t written = 0;
  while (written < text.size()) {
    pollfd watch[2] = {{fd, POLLOUT, 0}, {stop_fd, POLLIN, 0}};
    const int n = ::poll(watch, stop_fd >= 0 ? 2 : 1, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (stop_fd >= 0 && watch[1].revents != 0)) return false;
    HeldPipeSignal held;
    const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
    if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (put < 0) {
      if (errno == EPIPE) held.raised();
      return false;
    }
    // A write may take only part: of 100 bytes with 60 taken, the next round offers the last 40.
    written += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace velmora::proc
