#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "api/clock.hpp"
#include "api/http.hpp"
#include "api/url.hpp"
#include "error.hpp"

namespace velmora::api {

// How a client is built; tests shorten the time budget and fake the clock and dice.
struct Settings {
  std::chrono::milliseconds timeout{30'000};
  Clock clock = Clock::system();
  Random random = system_random();
  // When set, a call that it asks to stop ends at once and is not tried again.
  http::StopRequested stop;
};

// An unsent request: a path under the client's base with its query and body.
struct Request {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  std::optional<std::string> body;
  std::string content_type;

  Request& param(std::string_view name, std::string_view value);
  Request& json(const nlohmann::json& body);
};

// An answer whatever its status: what `get_status`, `post_status` and `fetch` give.
struct Reply {
  std::uint16_t status = 0;
  std::string body;
};

// What one device-token poll says.
struct TokenPoll {
  struct Token {
    std::string access_token;
  };
  struct Pending {};
  struct SlowDown {};
  std::variant<Token, Pending, SlowDown> state;
};

// Called once when `ask` learns that its answer waits for the user's runner.
using WaitingNotice = std::function<void()>;

// The blocking client of the service. Copies share one connection pool; every call
// takes the client by const reference, so one client may serve several threads.
class Client {
 public:
  // `api_url` with every trailing "/" removed becomes the base of every request.
  explicit Client(std::string_view api_url, Settings settings = {});

  const std::string& base() const { return base_; }
  const std::optional<std::string>& token() const { return token_; }
  void set_token(std::string token) { token_ = std::move(token); }

  // Request primitives.
  Request get(std::string_view path) const;
  Request post(std::string_view path) const;
  // Sends one request; a transport failure is `Api` "could not reach the API: {}".
  Result<http::Response> send(const Request& request) const;

  Result<nlohmann::json> send_json(std::string_view method, std::string_view path,
                                   const std::optional<nlohmann::json>& body) const;
  Result<nlohmann::json> post_json(std::string_view path, const nlohmann::json& body,
                                   const std::optional<std::string>& project) const;
  Result<Reply> get_status(std::string_view path) const;
  Result<Reply> post_status(std::string_view path, const nlohmann::json& body) const;
  Result<std::optional<nlohmann::json>> get_json_unless_forbidden(std::string_view path) const;
  // The local viewer's read of the API: exactly `get_status`.
  Result<Reply> fetch(std::string_view path_and_query) const { return get_status(path_and_query); }

  // Named operations of the service.
  Result<nlohmann::json> ask(std::string_view question, const std::optional<std::string>& project,
                             const std::optional<std::string>& as_of, const WaitingNotice& notice) const;
  Result<nlohmann::json> search(std::string_view query, const std::optional<std::string>& project,
                                std::optional<std::uint32_t> limit, bool include_sessions) const;
  Result<nlohmann::json> note(std::string_view text, const std::optional<std::string>& project) const;
  Result<nlohmann::json> keyed_note(std::string_view slug, std::string_view title, std::string_view text,
                                    const std::optional<std::string>& project) const;
  Result<nlohmann::json> page(std::string_view slug) const;
  // The brain as an archive (`export` is a keyword in C++).
  Result<std::string> export_archive(std::string_view format) const;
  Result<nlohmann::json> sources(const std::optional<std::string>& kind, const std::optional<std::string>& project,
                                 const std::optional<std::string>& cursor, std::optional<std::uint32_t> limit) const;
  Result<nlohmann::json> source_projects(const std::optional<std::string>& kind) const;
  // Uploads one source, up to three attempts on transient failures.
  Result<nlohmann::json> post_source(std::string_view kind, std::string_view path, std::string_view body,
                                     std::string_view scope, const std::optional<std::string>& project,
                                     const std::optional<std::string>& origin_ref) const;
  Result<nlohmann::json> me() const;
  Result<nlohmann::json> mcp_tool(std::string_view name, const nlohmann::json& arguments) const;
  Result<nlohmann::json> device_authorize() const;
  Result<TokenPoll> device_token(std::string_view device_code) const;

  const Clock& clock() const { return settings_.clock; }

 private:
  // The transport's own answer; an outer error when the request may not be sent at all.
  Result<std::expected<http::Response, http::Failure>> attempt(const Request& request) const;

  std::string base_;
  std::optional<std::string> token_;
  std::shared_ptr<const http::Agent> agent_;
  Settings settings_;
};

// `body` with its "project" member set when a project is given.
nlohmann::json with_project(nlohmann::json body, const std::optional<std::string>& project);

}  // namespace velmora::api
