#include "api/http.hpp"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/curl_library.hpp"
#include "api/url.hpp"

namespace velmora::api::http {
namespace {

constexpr char kUserAgent[] = "velmora-cli/" VELMORA_VERSION;

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// What the callbacks gather during one transfer.
struct Transfer {
  std::uint16_t status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  bool head_complete = false;
  std::string body;
  bool too_large = false;
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new head: an interim answer (100 Continue) or a redirect came before this one.
    t = Transfer{};
    const auto space = line.find(' ');
    if (space != std::string_view::npos && line.size() >= space + 4) {
      std::uint16_t code = 0;
      for (char c : line.substr(space + 1, 3)) code = static_cast<std::uint16_t>(code * 10 + (c - '0'));
      t.status = code;
    }
  } else if (trim_blanks(line).empty()) {
    t.head_complete = true;
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    t.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trim_blanks(line.substr(colon + 1))));
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t.body.size() + n > kMaxBody) {
    t.too_large = true;
    return 0;  // makes libcurl stop with a write error
  }
  t.body.append(data, n);
  return n;
}

constexpr char kStopped[] = "the call was stopped";

Failure classify(const CurlLibrary& curl, CURLcode code, const char* detail, bool too_large) {
  if (too_large) {
    return {Failure::Kind::Fatal, "the response body is larger than " + std::to_string(kMaxBody) + " bytes"};
  }
  if (code == CURLE_ABORTED_BY_CALLBACK) return {Failure::Kind::Stopped, kStopped};
  std::string description = detail[0] != '\0' ? detail : curl.easy_strerror(code);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return {Failure::Kind::Timeout, std::move(description)};
    case CURLE_COULDNT_CONNECT:
      return {Failure::Kind::Connect, std::move(description)};
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return {Failure::Kind::Broken, std::move(description)};
    default:
      return {Failure::Kind::Fatal, std::move(description)};
  }
}

constexpr int kMaxRedirects = 5;

// A redirect answer with somewhere to go.
bool is_followed_redirect(const Transfer& t) {
  if (t.status < 300 || t.status > 399) return false;
  for (const auto& [name, value] : t.headers) {
    if (iequals(name, "location")) return true;
  }
  return false;
}

// libcurl asks this while a transfer runs, also while it only waits; non-zero ends the transfer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return (*static_cast<const StopRequested*>(user))() ? 1 : 0;
}

// Connections close on exec: a program we start must never inherit a live connection to
// the service, nor keep it after we are gone.
curl_socket_t open_socket(void*, curlsocktype, curl_sockaddr* address) {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Sets one option of a transfer. libcurl reads the value back by the option's kind, and the
// call through a pointer is not type-checked: only a long (curl_off_t is one here) or a
// pointer may go.
template <class Value>
void set(const CurlLibrary& curl, CURL* handle, CURLoption option, Value value) {
  static_assert(std::is_same_v<Value, long> || std::is_pointer_v<Value> || std::is_null_pointer_v<Value>,
                "libcurl options take a long, a curl_off_t or a pointer");
  curl.easy_setopt(handle, option, value);
}

}  // namespace

std::optional<std::string> Response::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (iequals(key, name)) return value;
  }
  return std::nullopt;
}

// DNS answers are shared across the agent's requests through libcurl's share interface,
// one mutex per kind of shared data. Connections are not: libcurl does not support a
// shared connection cache under concurrent threads. Instead each easy handle keeps its
// own live connections and serves one request at a time; idle handles wait here for the
// next request, so connections are still reused.
struct Agent::Shared {
  const CurlLibrary& curl;
  CURLSH* handle = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
  std::mutex idle_mutex;
  std::vector<CURL*> idle;

  explicit Shared(const CurlLibrary& library) : curl(library) {
    handle = curl.share_init();
    curl.share_setopt(handle, CURLSHOPT_LOCKFUNC, &Shared::lock);
    curl.share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
    curl.share_setopt(handle, CURLSHOPT_USERDATA, this);
    curl.share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  ~Shared() {
    for (CURL* easy : idle) curl.easy_cleanup(easy);  // before the share they point to
    curl.share_cleanup(handle);
  }

  // An easy handle for one request: an idle one with its connections, else a new one.
  CURL* take() {
    {
      std::lock_guard guard(idle_mutex);
      if (!idle.empty()) {
        CURL* easy = idle.back();
        idle.pop_back();
        return easy;
      }
    }
    return curl.easy_init();
  }
  // Takes a handle back with its options cleared (they point into the finished request)
  // and its live connections kept.
  void give_back(CURL* easy) {
    curl.easy_reset(easy);
    std::lock_guard guard(idle_mutex);
    idle.push_back(easy);
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Shared*>(user)->locks[static_cast<std::size_t>(data)].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<Shared*>(user)->locks[static_cast<std::size_t>(data)].unlock();
  }
};

std::expected<void, std::string> ready() {
  if (const auto& library = curl_library(); !library) return std::unexpected(library.error());
  return {};
}

Agent::Agent(std::chrono::milliseconds timeout, StopRequested stop) : timeout_(timeout), stop_(std::move(stop)) {}

Agent::~Agent() = default;

std::expected<Response, Failure> Agent::perform(const Request& request) const {
  const auto& library = curl_library();
  if (!library) return std::unexpected(Failure{Failure::Kind::Fatal, library.error()});
  const CurlLibrary& curl = *library;
  if (stop_ && stop_()) return std::unexpected(Failure{Failure::Kind::Stopped, kStopped});
  // Made with the first request, so an agent nobody uses never loads libcurl.
  std::call_once(shared_made_, [&] { shared_ = std::make_unique<Shared>(curl); });

  const auto give_back = [this](CURL* handle) { shared_->give_back(handle); };
  std::unique_ptr<CURL, decltype(give_back)> easy(shared_->take(), give_back);
  if (!easy) return std::unexpected(Failure{Failure::Kind::Fatal, "could not start an HTTP transfer"});
  CURL* c = easy.get();

  const auto free_list = [&curl](curl_slist* list) { curl.slist_free_all(list); };
  std::unique_ptr<curl_slist, decltype(free_list)> headers(nullptr, free_list);
  for (const auto& h : request.headers) headers.reset(curl.slist_append(headers.release(), h.c_str()));
  // Uploads go at once instead of waiting for a "100 Continue" first.
  headers.reset(curl.slist_append(headers.release(), "Expect:"));

  Transfer transfer;
  char detail[CURL_ERROR_SIZE] = {};
  set(curl, c, CURLOPT_SHARE, shared_->handle);
  set(curl, c, CURLOPT_USERAGENT, kUserAgent);
  set(curl, c, CURLOPT_HTTPHEADER, headers.get());
  set(curl, c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(curl, c, CURLOPT_NOSIGNAL, 1L);
  set(curl, c, CURLOPT_PROTOCOLS_STR, "http,https");
  set(curl, c, CURLOPT_OPENSOCKETFUNCTION, &open_socket);
  // The path goes exactly as encoded: libcurl would otherwise resolve "." and ".." pieces.
  set(curl, c, CURLOPT_PATH_AS_IS, 1L);
  // Redirects are followed here, and only within the request's origin: libcurl would
  // send a body again to any origin, plain http included.
  set(curl, c, CURLOPT_FOLLOWLOCATION, 0L);
  set(curl, c, CURLOPT_UNRESTRICTED_AUTH, 0L);
  // A proxy would see a plain-http request, token included, in clear text.
  if (is_plain_loopback(request.url)) set(curl, c, CURLOPT_PROXY, "");
  set(curl, c, CURLOPT_ERRORBUFFER, detail);
  set(curl, c, CURLOPT_HEADERFUNCTION, &on_header);
  set(curl, c, CURLOPT_HEADERDATA, &transfer);
  set(curl, c, CURLOPT_WRITEFUNCTION, &on_body);
  set(curl, c, CURLOPT_WRITEDATA, &transfer);
  if (stop_) {
    set(curl, c, CURLOPT_NOPROGRESS, 0L);
    set(curl, c, CURLOPT_XFERINFOFUNCTION, &on_progress);
    set(curl, c, CURLOPT_XFERINFODATA, &stop_);
  }
  if (request.method == "POST") {
    const std::string_view body = request.body ? std::string_view(*request.body) : std::string_view("");
    set(curl, c, CURLOPT_POST, 1L);
    set(curl, c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    set(curl, c, CURLOPT_POSTFIELDS, body.data());
  } else if (request.method != "GET") {
    set(curl, c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  const std::optional<Origin> origin = origin_of(request.url);
  const auto deadline = std::chrono::steady_clock::now() + timeout_;
  std::string url = request.url;
  bool sends_body = request.method == "POST";
  for (int redirects = 0;; ++redirects) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    set(curl, c, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(left.count())));
    set(curl, c, CURLOPT_URL, url.c_str());
    transfer = Transfer{};
    const CURLcode code = curl.easy_perform(c);
    if (code != CURLE_OK && (!transfer.head_complete || is_followed_redirect(transfer))) {
      return std::unexpected(classify(curl, code, detail, transfer.too_large));
    }
    const char* location = nullptr;
    if (is_followed_redirect(transfer) && curl.easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location != nullptr) {
      if (origin_of(location) != origin || !origin) {
        return std::unexpected(Failure{Failure::Kind::Fatal, "the server redirected the request to another origin"});
      }
      if (redirects == kMaxRedirects) {
        return std::unexpected(Failure{Failure::Kind::Fatal, "the server redirected the request too many times"});
      }
      url = location;
      // As browsers do: 303 always, and 301 or 302 after a POST, go on as GET without the body.
      if (transfer.status == 303 || (sends_body && (transfer.status == 301 || transfer.status == 302))) {
        set(curl, c, CURLOPT_CUSTOMREQUEST, nullptr);
        set(curl, c, CURLOPT_HTTPGET, 1L);
        sends_body = false;
      }
      continue;
    }
    Response response;
    response.status = transfer.status;
    response.headers = std::move(transfer.headers);
    response.body = std::move(transfer.body);
    if (code != CURLE_OK) response.body_failure = classify(curl, code, detail, transfer.too_large);
    return response;
  }
}

}  // namespace velmora::api::http
