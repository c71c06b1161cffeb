// A closed-loop load generator for the local viewer: N threads, each sending one GET per
// connection (the viewer closes after every reply) for a fixed time, then a summary line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Each thread writes to its own tally, so counting needs no lock; main adds them up after the
// join.
struct Tally {
  long ok = 0;
  long busy = 0;  // 503: the viewer's 32 places were all taken at that moment
  // Counts each status other than 200 and 503, including the 0 of a failed exchange.
  long failed = 0;
  long long bytes = 0;
  // Holds one entry per request whatever its outcome, so quick 503 replies pull the percentiles
  // down.
  std::vector<double> latencies_ms;
};

// The status code of one exchange, 0 when it failed.
int one_request(int port, const std::string& request, long long& bytes) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
  // the whole process.
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  std::string head;
  char buffer[65536];
  long long received = 0;
  // The reply ends when the peer closes, so no Content-Length is parsed.
  while (ok) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0) ok = false;
    if (n <= 0) break;
    // Twelve bytes are enough for "HTTP/1.1 200". If the first read brings only 5, the next adds
    // up to 12 more.
    if (head.size() < 12) head.append(buffer, static_cast<std::size_t>(std::min<ssize_t>(n, 12)));
    received += n;
  }
  ::close(fd);
  bytes += received;
  return ok && head.size() >= 12 && head.starts_with("HTTP/1.1 ") ? std::atoi(head.c_str() + 9) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: load PORT TARGET CONNECTIONS SECONDS\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const std::string target = argv[2];
  const int connections = std::atoi(argv[3]);
  const auto duration = std::chrono::seconds(std::atoi(argv[4]));
  const std::string request =
      "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";

  // Sized before any thread starts and not resized afterwards, since the threads keep pointers to
  // the elements.
  std::vector<Tally> tallies(static_cast<std::size_t>(connections));
  std::vector<std::thread> threads;
  // All threads share this deadline and check it only between requests, so a request already begun
  // runs to its end.
  const auto end = Clock::now() + duration;
  for (auto& tally : tallies) {
    threads.emplace_back([&, t = &tally] {
      while (Clock::now() < end) {
        const auto began = Clock::now();
        const int status = one_request(port, request, t->bytes);
        (status == 200 ? t->ok : status == 503 ? t->busy : t->failed) += 1;
        t->latencies_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
      }
    });
  }
  for (auto& thread : threads) thread.join();

  Tally all;
  for (auto& t : tallies) {
    all.ok += t.ok;
    all.busy += t.busy;
    all.failed += t.failed;
    all.bytes += t.bytes;
    all.latencies_ms.insert(all.latencies_ms.end(), t.latencies_ms.begin(), t.latencies_ms.end());
  }
  std::sort(all.latencies_ms.begin(), all.latencies_ms.end());
  // Takes the sample at the truncated rank: with 200 samples p99 is index 197 (0.99 * 199 =
  // 197.01). The empty case comes first because size() - 1 would wrap around.
  const auto at = [&](double q) {
    return all.latencies_ms.empty() ? 0.0 : all.latencies_ms[static_cast<std::size_t>(q * (all.latencies_ms.size() - 1))];
  };
  const double seconds = std::chrono::duration<double>(duration).count();
  std::printf(
      "%ld answered 200, %ld busy (503), %ld failed in %.0f s: %.0f requests/s served, %.1f MB/s, "
      "latency p50 %.2f ms p99 %.2f ms\n",
      all.ok, all.busy, all.failed, seconds, all.ok / seconds, all.bytes / seconds / 1e6, at(0.5), at(0.99));
  // Busy replies do not affect the exit code; a single failed request makes it 1.
  return all.failed == 0 ? 0 : 1;
}
