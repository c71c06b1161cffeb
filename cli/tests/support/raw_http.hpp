#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::testing {

// A TCP connection to 127.0.0.1 that a test drives byte by byte; closed when dropped.
class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False when the peer is gone.
  bool send(std::string_view bytes);
  // Ends the sending side, so the peer reads the end of input.
  void finish_sending();
  // Everything until the peer closes (or resets) the connection, at most `wait` long;
  // nothing when the time ran out first.
  std::optional<std::string> read_to_end(std::chrono::milliseconds wait = std::chrono::seconds(20));

 private:
  int fd_ = -1;
};

// One exchange: sends `request` and reads the whole answer.
std::string round_trip(int port, std::string_view request);

// The parts of an HTTP answer: status code, head (without the blank line) and body.
struct RawReply {
  int status = 0;
  std::string head;
  std::string body;
};
RawReply split_reply(const std::string& answer);

// A GET of `target` with Host 127.0.0.1:<port>.
std::string get_request(int port, std::string_view target);

}  // namespace velmora::testing
