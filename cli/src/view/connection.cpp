#include "view/connection.hpp"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "view/head.hpp"
#include "view/route.hpp"

namespace velmora::view {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kReadTimeout{10};
// Each wait for room to write; the whole reply has `Server::reply_deadline` besides.
constexpr std::chrono::seconds kWriteTimeout{30};
// A client that sends its head a byte at a time must not hold a connection for long.
constexpr std::chrono::seconds kHeadDeadline{10};
constexpr std::size_t kReadChunk = 1024;

std::error_code last_error() { return {errno, std::generic_category()}; }

bool set_timeout(int fd, int option, std::chrono::seconds timeout) {
  const timeval value{static_cast<time_t>(timeout.count()), 0};
  return ::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value) == 0;
}

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max())) : 0;
}

// Waits until `fd` is ready for `events` or `deadline` passes; false when it passed or
// polling failed.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
  while (true) {
    const int ms = remaining_ms(deadline);
    if (ms == 0) return false;
    pollfd one{fd, events, 0};
    const int ready = ::poll(&one, 1, ms);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// A client that reads a little now and then keeps every single write going: only the
// reply's own deadline frees its place.
std::error_code send_all(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return last_error();
    if (!wait_ready(fd, POLLOUT, std::min(deadline, Clock::now() + kWriteTimeout))) {
      return std::make_error_code(std::errc::timed_out);
    }
  }
  return {};
}

enum class HeadRead { Complete, Ended, TooLarge, Failed };

HeadRead read_head(int fd, std::string& buffer) {
  const auto deadline = Clock::now() + kHeadDeadline;
  char chunk[kReadChunk];
  while (true) {
    if (!wait_ready(fd, POLLIN, deadline)) return HeadRead::Failed;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return HeadRead::Failed;
    if (n == 0) return HeadRead::Ended;
    buffer.append(chunk, static_cast<std::size_t>(n));
    if (buffer.size() >= 4 && head_end(buffer) != std::string::npos) return HeadRead::Complete;
    if (buffer.size() > kMaxHeadBytes) return HeadRead::TooLarge;
  }
}

}  // namespace

void end_sending(int fd) {
  ::shutdown(fd, SHUT_WR);
  char sink[4096];
  while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
  }
}

std::error_code write_reply(int fd, const Reply& reply, Clock::time_point deadline) {
  if (auto error = send_all(fd, reply_head(reply), deadline)) return error;
  return send_all(fd, reply.body, deadline);
}

std::error_code handle(int fd, const Server& server) {
  if (!set_timeout(fd, SO_RCVTIMEO, kReadTimeout)) return last_error();
  std::string buffer;
  Reply reply;
  switch (read_head(fd, buffer)) {
    case HeadRead::Failed:
      return std::make_error_code(std::errc::timed_out);
    case HeadRead::Ended:
    case HeadRead::TooLarge:
      reply = Reply::text(400, "bad request");
      break;
    case HeadRead::Complete:
      if (auto head = parse_head(buffer)) {
        reply = answer(server, *head);
      } else {
        reply = Reply::text(400, "bad request");
      }
      break;
  }
  auto error = write_reply(fd, reply, Clock::now() + server.reply_deadline);
  if (error) {
    // A reply cut off is dropped: the system must not trickle the rest on after the close.
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    return error;
  }
  end_sending(fd);
  return error;
}

}  // namespace velmora::view
