#include "view/listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include "support/raw_http.hpp"

namespace velmora::view {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A client with a tiny receive window that asks for a file and then reads it a few bytes
// at a time, so that each of the server's writes goes on, slowly.
class Trickle {
 public:
  Trickle(int port, const std::string& request) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int window = 4096;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  }
  ~Trickle() { ::close(fd_); }
  Trickle(const Trickle&) = delete;
  Trickle& operator=(const Trickle&) = delete;

  bool connected() const { return connected_; }
  // Reads what little has come; false once the server has closed the connection.
  bool sip() {
    char buffer[512];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) received_ += static_cast<std::size_t>(n);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
  }
  std::size_t received() const { return received_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::size_t received_ = 0;
};

TEST(Listener, TricklingReadersAreCutAtTheReplyDeadlineAndTheirPlacesServeOthers) {
  auto listener = listen_on_loopback();
  ASSERT_TRUE(listener);
  // The accepting thread runs for the rest of the test program, as in the viewer.
  auto shared = std::make_shared<Listener>(std::move(*listener));
  const int port = shared->port;
  auto server = std::make_shared<const Server>(
      Server{.token = std::string(64, 'a'), .api = "http://127.0.0.1:1", .port = shared->port, .reply_deadline = 3s});
  std::thread([shared, server] { accept_forever(*shared, server); }).detach();

  const auto files = server->files;
  const auto biggest = std::max_element(files.begin(), files.end(),
                                        [](const WebFile& a, const WebFile& b) { return a.data.size() < b.data.size(); });
  ASSERT_GT(biggest->data.size(), 1'000'000u);
  const std::string request = testing::get_request(port, "/" + server->token + "/" + std::string(biggest->name));

  std::vector<std::unique_ptr<Trickle>> slow;
  for (std::size_t i = 0; i < kMaxConnections; ++i) {
    slow.push_back(std::make_unique<Trickle>(port, request));
    ASSERT_TRUE(slow.back()->connected());
  }
  // A client behind them waits in the accept queue until they hold every place.
  EXPECT_EQ(testing::split_reply(testing::round_trip(port, request)).status, 503) << "the slow readers hold every place";

  // At the pace they read, the file would take each of them minutes.
  const auto began = Clock::now();
  std::size_t open = slow.size();
  while (open > 0 && Clock::now() - began < 30s) {
    std::this_thread::sleep_for(100ms);
    open = 0;
    for (auto& client : slow) open += client->sip() ? 1 : 0;
  }
  EXPECT_EQ(open, 0u) << "every slow reader was cut off";
  for (const auto& client : slow) EXPECT_LT(client->received(), biggest->data.size());

  const auto reply = testing::split_reply(testing::round_trip(port, request));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, biggest->data);
}

}  // namespace
}  // namespace velmora::view
