#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The HTTP/1.1 transport under `api::Client`: libcurl with system CA roots, one time
// budget per call that covers the whole body, and a cap on the body read into memory.
namespace velmora::api::http {

inline constexpr std::size_t kMaxBody = 10 * 1024 * 1024;

struct Request {
  std::string method;  // "GET", "POST" or "DELETE"
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::optional<std::string> body;
};

struct Failure {
  enum class Kind {
    Timeout,  // the call's time budget ran out
    Connect,  // no address of the host accepted a connection
    Broken,   // the connection was reset, aborted or ended early
    Fatal,    // name resolution, TLS, protocol, an over-long body and the rest
    Stopped,  // the caller asked the call to stop
  };
  Kind kind;
  std::string description;

  // Whether a retry may help: timeouts and connections that failed or broke.
  bool transient() const { return kind != Kind::Fatal && kind != Kind::Stopped; }
};

struct Response {
  std::uint16_t status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;
  // Set when the head arrived but the body could not be read whole.
  std::optional<Failure> body_failure;

  // The first header of that name (ASCII case-insensitive), its value trimmed of blanks.
  std::optional<std::string> header(std::string_view name) const;
};

// Empty when requests can go (the HTTP library loads), else why they cannot.
std::expected<void, std::string> ready();

// Asked before a call starts and about once a second while it runs: true ends the call at
// once as `Stopped`, whatever it was waiting for.
using StopRequested = std::function<bool()>;

// Sends requests; connections and name lookups are shared between the requests of one
// agent and may be used from several threads at once.
class Agent {
 public:
  explicit Agent(std::chrono::milliseconds timeout, StopRequested stop = {});
  ~Agent();
  Agent(const Agent&) = delete;
  Agent& operator=(const Agent&) = delete;

  // The response, whatever its status; a failure before the response head arrived.
  std::expected<Response, Failure> perform(const Request& request) const;

 private:
  struct Shared;
  std::chrono::milliseconds timeout_;
  StopRequested stop_;
  mutable std::once_flag shared_made_;
  mutable std::unique_ptr<Shared> shared_;
};

}  // namespace velmora::api::http
