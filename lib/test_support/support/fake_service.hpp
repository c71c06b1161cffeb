#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A stand-in for the service on 127.0.0.1, for unit and end-to-end tests. Routes are
// (method, path) with a canned reply, a script of replies (the last one repeats) or a
// handler; every request is recorded. Unrouted requests get 404 {"error":"no route"}.
namespace velmora::testing {

struct Recorded {
  std::string method;
  std::string path;    // decoded path, without the query
  std::string target;  // the request target exactly as sent (path and query, still encoded)
  std::multimap<std::string, std::string> params;  // decoded query parameters
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  int remote_port = 0;  // the client's side of the connection: equal ports mean a reused connection

  // The first header of that name (case-insensitive), or "" when absent.
  std::string header(std::string_view name) const;
  bool has_header(std::string_view name) const;
};

struct Reply {
  int status = 200;
  std::string body = "{}";
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};  // held back this long before answering

  static Reply json(int status, std::string body) { return Reply{status, std::move(body)}; }
};

class FakeService {
 public:
  using Handler = std::function<Reply(const Recorded&)>;

  FakeService();  // listens on a free port of 127.0.0.1
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // "http://127.0.0.1:<port>"
  std::string url() const;
  int port() const { return port_; }

  void on(std::string method, std::string path, Reply reply);
  void on(std::string method, std::string path, std::vector<Reply> script);
  void on(std::string method, std::string path, Handler handler);

  std::vector<Recorded> requests() const;
  std::vector<Recorded> requests(std::string_view method, std::string_view path) const;

 private:
  struct Route {
    std::vector<Reply> script;
    std::size_t next = 0;
    Handler handler;
  };
  Reply answer(const Recorded& request);

  struct Server;
  std::unique_ptr<Server> server_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Route> routes_;
  std::vector<Recorded> log_;
};

// A port on 127.0.0.1 where nothing listens (connections are refused).
int closed_port();

}  // namespace velmora::testing
