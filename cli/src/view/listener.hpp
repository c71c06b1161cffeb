#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <velmora_proc/unique_fd.hpp>

#include "error.hpp"
#include "view/server.hpp"

namespace velmora::view {

// At most this many connections are served at once; the next one gets 503.
inline constexpr std::size_t kMaxConnections = 32;

struct Listener {
  proc::UniqueFd socket;
  std::uint16_t port = 0;
};

// A TCP listener on 127.0.0.1 at a port the system picks.
Result<Listener> listen_on_loopback();

// Serves one accepted connection on the calling thread, then gives back its place in
// `active` and closes it.
void serve(std::shared_ptr<const Server> server, std::shared_ptr<std::atomic<std::size_t>> active, int connection);

// Accepts connections forever, each on a thread of its own.
[[noreturn]] void accept_forever(const Listener& listener, std::shared_ptr<const Server> server);

}  // namespace velmora::view
