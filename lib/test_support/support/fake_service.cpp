/*
 * Runs an HTTP server on a background thread that answers from a table of routes and logs what it
 * was asked. A request is copied into a Recorded, passed to answer(), and the Reply is written
 * back. Routes can be added and the log read while the server runs, because mutex_ guards both.
 * The constructor returns once the server is running; the destructor stops it before joining its
 * thread.
 */
#include "support/fake_service.hpp"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace velmora::testing {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char can hold, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Recorded::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (iequals(key, name)) return value;
  }
  return {};
}

// Tells a header sent with an empty value from an absent one, which header() cannot.
bool Recorded::has_header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (iequals(key, name)) return true;
  }
  return false;
}

struct FakeService::Server {
  httplib::Server http;
  std::thread thread;
};

FakeService::FakeService() : server_(std::make_unique<Server>()) {
  // The handler keeps this pointer, so the service must stay at its address while the server runs.
  const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    Recorded r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    for (const auto& [k, v] : req.params) r.params.emplace(k, v);
    for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
    r.body = req.body;
    r.remote_port = req.remote_port;
    const Reply reply = answer(r);
    // answer() has released the mutex by now, so a delayed reply does not block on() or
    // requests().
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    res.set_content(reply.body, reply.content_type);
  };
  server_->http.Get(".*", handle);
  server_->http.Post(".*", handle);
  server_->http.Put(".*", handle);
  server_->http.Delete(".*", handle);
  // Binding comes before the thread starts, so port_ is set before a request can arrive.
  port_ = server_->http.bind_to_any_port("127.0.0.1");
  server_->thread = std::thread([this] { server_->http.listen_after_bind(); });
  while (!server_->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeService::~FakeService() {
  server_->http.stop();
  if (server_->thread.joinable()) server_->thread.join();
}

std::string FakeService::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeService::on(std::string method, std::string path, Reply reply) {
  on(std::move(method), std::move(path), std::vector<Reply>{std::move(reply)});
}

// Replaces an earlier route for the same method and path and starts at the first reply. The script
// needs at least one reply, or at() throws when the route is asked.
void FakeService::on(std::string method, std::string path, std::vector<Reply> script) {
  std::lock_guard lock(mutex_);
  routes_[{std::move(method), std::move(path)}] = Route{std::move(script), 0, nullptr};
}

void FakeService::on(std::string method, std::string path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[{std::move(method), std::move(path)}] = Route{{}, 0, std::move(handler)};
}

Reply FakeService::answer(const Recorded& request) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // Logged before the lookup, so requests that get the 404 are recorded too.
    log_.push_back(request);
    const auto it = routes_.find({request.method, request.path});
    if (it == routes_.end()) return Reply::json(404, R"({"error":"no route"})");
    Route& route = it->second;
    if (!route.handler) {
      // With two replies, next runs 0, 1, 2, 3 and picks 0, 1, 1, 1.
      const Reply reply = route.script.at(std::min(route.next, route.script.size() - 1));
      ++route.next;
      return reply;
    }
    // Copied so that it runs outside the lock: a handler may call on() or requests() itself
    // without deadlock, and may replace its own route while running.
    handler = route.handler;
  }
  return handler(request);
}

// Returns a copy taken under the lock, so later requests do not change it.
std::vector<Recorded> FakeService::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<Recorded> FakeService::requests(std::string_view method, std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::vector<Recorded> matching;
  for (const auto& r : log_) {
    if (r.method == method && r.path == path) matching.push_back(r);
  }
  return matching;
}

int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which lets the system pick a free one; getsockname then reads it back.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);  // bound but never listening, then released: connects are refused
  return ntohs(addr.sin_port);
}

}  // namespace velmora::testing
