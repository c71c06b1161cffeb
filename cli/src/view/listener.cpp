/*
 * Binds a loopback TCP socket and gives each accepted connection its own detached thread, with a
 * shared atomic count as the limit. The accepting thread takes a place before it starts a worker,
 * and the worker returns it when its connection is handled. Connections over the limit, or without
 * a thread, are answered and closed on the accepting thread.
 */
#include "view/listener.hpp"

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include "view/connection.hpp"

namespace velmora::view {
namespace {

std::string system_error_text() { return std::generic_category().message(errno); }

// Answered on the accepting thread, which must never wait: the reply fits the socket's buffer.
void refuse_busy(int connection) {
  (void)write_reply(connection, Reply::text(503, "busy, try again"), std::chrono::steady_clock::now());
  end_sending(connection);
  ::close(connection);
}

// Out of descriptors or memory, accept fails at once until a connection ends.
void pause_after(int error) {
  // Other accept errors, such as an interrupted call, are retried at once.
  if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

Result<Listener> listen_on_loopback() {
  proc::UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return err(fmt::format("could not bind 127.0.0.1: {}", system_error_text()));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, so the real number has to be read back with
  // getsockname.
  address.sin_port = 0;
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket.get(), SOMAXCONN) != 0) {
    return err(fmt::format("could not bind 127.0.0.1: {}", system_error_text()));
  }
  socklen_t length = sizeof address;
  if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return err(fmt::format("could not read the bound port: {}", system_error_text()));
  }
  return Listener{std::move(socket), ntohs(address.sin_port)};
}

void serve(std::shared_ptr<const Server> server, std::shared_ptr<std::atomic<std::size_t>> active, int connection) {
  (void)handle(connection, *server);
  // The place is returned before the close, so a new client may be admitted while this descriptor
  // is still open.
  active->fetch_sub(1);
  ::close(connection);
}

void accept_forever(const Listener& listener, std::shared_ptr<const Server> server) {
  auto active = std::make_shared<std::atomic<std::size_t>>(0);
  while (true) {
    const int connection = ::accept4(listener.socket.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      pause_after(errno);
      continue;
    }
    // fetch_add returns the count before this connection: 31 admits it as the 32nd, while 32
    // refuses it and the addition is undone.
    if (active->fetch_add(1) >= kMaxConnections) {
      active->fetch_sub(1);
      refuse_busy(connection);
      continue;
    }
    try {
      // The thread copies both shared pointers. If its creation throws, serve never ran, so the
      // descriptor and the place still belong to this loop.
      std::thread(serve, server, active, connection).detach();
    } catch (const std::system_error&) {
      // No thread for it: the connection is refused like a busy one and frees its place.
      active->fetch_sub(1);
      refuse_busy(connection);
    }
  }
}

}  // namespace velmora::view
