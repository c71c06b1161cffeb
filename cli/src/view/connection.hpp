#pragma once

#include <chrono>
#include <system_error>

#include "view/reply.hpp"
#include "view/server.hpp"

namespace velmora::view {

// Writes the head in one write and the body in a second, each wait for room at most 30 s
// and all of it before `deadline` (now: only what fits at once); the first error, if any.
std::error_code write_reply(int fd, const Reply& reply, std::chrono::steady_clock::time_point deadline);

// Ends the reply: the client reads the end of input, and what it sent beyond the head is
// dropped, since closing with unread bytes would reset the connection and could discard
// the reply before the client has read it.
void end_sending(int fd);

// Serves the one request of an accepted connection: reads its head (10 s for each read
// and for the whole head), answers it, and returns the first I/O error. A read error or
// time-out ends the connection without a reply; a reply that cannot be written whole
// before the server's reply deadline is cut off. The caller closes the connection.
std::error_code handle(int fd, const Server& server);

}  // namespace velmora::view
