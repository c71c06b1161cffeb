/*
 * Runs a real `Client` against a scripted `FakeService` and checks both ends: the result the
 * caller gets and the requests the service recorded. A test registers its replies, makes its
 * calls, then reads `requests()`, whose order is the order of the calls when one thread makes
 * them. The retry tests put in a fake clock that records sleeps and dice fixed at zero, so their
 * waits are exact numbers and take no real time. The tests of the time budget and of stopping
 * depend on real time.
 */
#include "api/client.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/error_printer.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_service.hpp"

namespace velmora::api {
namespace {

using testing::FakeClock;
using testing::FakeService;
using testing::Reply;

bool starts_with(const std::string& s, std::string_view prefix) { return s.starts_with(prefix); }

TEST(ClientBase, DropsEveryTrailingSlash) {
  EXPECT_EQ(Client("https://x.example///").base(), "https://x.example");
  EXPECT_EQ(Client("https://x.example/api/").base(), "https://x.example/api");
  // An address of slashes alone collapses to an empty base. Construction accepts it, and the
  // failure appears when a call is made.
  EXPECT_EQ(Client("///").base(), "");
  EXPECT_EQ(Client("").base(), "");
}

TEST(ClientRequests, CarryTheBearerOnlyWhenATokenIsSet) {
  FakeService service;
  service.on("GET", "/v1/me", Reply::json(200, R"({"id":"u1"})"));
  // Untrimmed, the extra slashes would make the target "///v1/me", which is not the path
  // registered above.
  Client anonymous(service.url() + "//");
  ASSERT_TRUE(anonymous.me());
  Client signed_in(service.url());
  signed_in.set_token("tok-1");
  ASSERT_TRUE(signed_in.me());

  const auto seen = service.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].has_header("Authorization"));
  // The agent string holds the version, so this expectation has to change along with it.
  EXPECT_EQ(seen[0].header("User-Agent"), "velmora-cli/0.1.7");
  EXPECT_EQ(seen[1].header("Authorization"), "Bearer tok-1");
}

TEST(ClientRequests, SendJsonPicksTheMethodExactly) {
  FakeService service;
  for (const char* m : {"GET", "POST", "DELETE"}) service.on(m, "/v1/x", Reply::json(200, R"({"ok":true})"));
  Client client(service.url());
  // "PUT" and the lower-case "get" have no route here; both must arrive as POST, which shows that
  // the match is exact and case-sensitive.
  for (const char* m : {"GET", "DELETE", "PUT", "get"}) ASSERT_TRUE(client.send_json(m, "/v1/x", std::nullopt)) << m;
  ASSERT_TRUE(client.send_json("POST", "/v1/x", nlohmann::json{{"z", 1}, {"a", "é"}}));

  const auto seen = service.requests();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[1].method, "DELETE");
  EXPECT_EQ(seen[1].body, "");
  EXPECT_EQ(seen[2].method, "POST");
  EXPECT_EQ(seen[2].body, "{}");
  EXPECT_EQ(seen[3].method, "POST");
  // The keys were given as z, a and arrive sorted, because the JSON library's default object
  // orders its keys. The "é" travels as plain UTF-8, not as an escape.
  EXPECT_EQ(seen[4].body, R"({"a":"é","z":1})");
  EXPECT_EQ(seen[4].header("Content-Type"), "application/json; charset=utf-8");
}

TEST(ClientRequests, EmptyBaseSendsThePathAlone) {
  // With no token set, the check on where a token may go is skipped, so the address without a
  // scheme gets as far as the transport and fails there.
  Client client("");
  auto result = client.me();
  ASSERT_FALSE(result);
  EXPECT_TRUE(starts_with(result.error().message(), "could not reach the API: ")) << result.error().message();
}

TEST(ClientAnswers, StatusCallsAcceptAnyAnswerJsonCallsDoNot) {
  FakeService service;
  service.on("DELETE", "/v1/public/pages/a", Reply{204, "", "text/plain"});
  service.on("GET", "/v1/teapot", Reply{418, "short and stout", "text/plain"});
  service.on("GET", "/v1/html", Reply{200, "<html>", "text/html"});
  Client client(service.url());

  // A 204 is a success with an empty body, and an empty body is not JSON. The JSON call therefore
  // reports `Other`, the kind for an unreadable answer, although the deletion was answered with
  // success.
  auto deleted = client.send_json("DELETE", "/v1/public/pages/a", std::nullopt);
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().kind(), CliError::Kind::Other);
  EXPECT_TRUE(starts_with(deleted.error().message(), "the server's response was not JSON: "));

  // The same client hands back a 418 with plain text untouched, since the status calls judge
  // neither the status nor the body.
  auto teapot = client.get_status("/v1/teapot");
  ASSERT_TRUE(teapot);
  EXPECT_EQ(teapot->status, 418);
  EXPECT_EQ(teapot->body, "short and stout");

  auto html = client.send_json("GET", "/v1/html", std::nullopt);
  ASSERT_FALSE(html);
  EXPECT_EQ(html.error().kind(), CliError::Kind::Other);
}

TEST(ClientAnswers, ForbiddenIsAbsentOtherFailuresAreErrors) {
  FakeService service;
  service.on("GET", "/v1/budget", Reply::json(403, R"({"error":"owners only"})"));
  service.on("GET", "/v1/gone", Reply::json(404, R"({"error":"not found"})"));
  service.on("GET", "/v1/ok", Reply::json(200, R"([1])"));
  Client client(service.url());
  // `value()` throws if the outer result is an error, so this passes only when the 403 came back
  // as a success with nothing in it.
  EXPECT_EQ(client.get_json_unless_forbidden("/v1/budget").value(), std::nullopt);
  EXPECT_EQ(client.get_json_unless_forbidden("/v1/gone").error(), CliError::api("not found"));
  EXPECT_EQ(client.get_json_unless_forbidden("/v1/ok").value(), nlohmann::json::array({1}));
}

TEST(ClientLimits, BodyCapIsTenMebibytes) {
  FakeService service;
  // The two bodies lie on either side of the limit: exactly `kMaxBody` bytes must pass whole, and
  // one byte more must fail the call, not come back cut short.
  service.on("GET", "/v1/export", Reply{200, std::string(http::kMaxBody, 'z'), "application/zip"});
  service.on("GET", "/v1/export/big", Reply{200, std::string(http::kMaxBody + 1, 'z'), "application/zip"});
  Client client(service.url());
  auto fits = client.get_status("/v1/export");
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->body.size(), http::kMaxBody);
  auto too_big = client.get_status("/v1/export/big");
  ASSERT_FALSE(too_big);
  EXPECT_EQ(too_big.error().kind(), CliError::Kind::Api);
  EXPECT_TRUE(starts_with(too_big.error().message(), "could not reach the API: ")) << too_big.error().message();
}

TEST(ClientLimits, TimeBudgetCoversTheWholeCall) {
  FakeService service;
  Reply slow = Reply::json(200, "{}");
  // The reply comes after 700 ms and the budget is 200 ms, so the connection succeeds and the wait
  // for the answer is what runs out.
  slow.delay = std::chrono::milliseconds(700);
  service.on("GET", "/v1/me", slow);
  Client client(service.url(), Settings{std::chrono::milliseconds(200)});
  auto result = client.me();
  ASSERT_FALSE(result);
  EXPECT_TRUE(starts_with(result.error().message(), "could not reach the API: ")) << result.error().message();
}

TEST(ClientLimits, UnreachableServiceIsAnApiError) {
  // Nothing listens on this port, so the connection is refused at once and no time budget is
  // involved.
  Client client("http://127.0.0.1:" + std::to_string(testing::closed_port()));
  auto result = client.me();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), CliError::Kind::Api);
  EXPECT_TRUE(starts_with(result.error().message(), "could not reach the API: ")) << result.error().message();
}

TEST(ClientConcurrency, OneClientServesManyThreadsAtOnce) {
  // The local viewer shares one client among its connection threads; reused
  // connections must never be handed to two transfers at once.
  FakeService service;
  service.on("GET", "/v1/me", Reply::json(200, R"({"id":"u1"})"));
  Client client(service.url());
  client.set_token("tok");
  constexpr int kThreads = 8;
  constexpr int kCalls = 40;
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The threads share the client and the atomic counter by reference. Both outlive them, because
    // every thread is joined before the test ends.
    threads.emplace_back([&] {
      for (int i = 0; i < kCalls; ++i) {
        auto reply = client.get_status("/v1/me");
        if (reply && reply->status == 200 && reply->body == R"({"id":"u1"})") ++ok;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), kThreads * kCalls);
  // 8 threads with 40 calls make 320 requests; an exact count shows that none was lost or sent
  // twice.
  EXPECT_EQ(service.requests().size(), static_cast<std::size_t>(kThreads * kCalls));
}

TEST(ClientConcurrency, LaterCallsReuseTheConnection) {
  FakeService service;
  service.on("GET", "/v1/me", Reply::json(200, "{}"));
  Client client(service.url());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.me());
  const auto seen = service.requests();
  ASSERT_EQ(seen.size(), 3u);
  // The client's port identifies its end of the TCP connection, so equal ports mean that the later
  // calls opened no new one.
  EXPECT_EQ(seen[1].remote_port, seen[0].remote_port);
  EXPECT_EQ(seen[2].remote_port, seen[0].remote_port);
}

// The descriptors of this process that are TCP connections to `port`.
std::vector<int> connections_to(int port) {
  // Works through Linux's /proc. The directory iterator has a descriptor of its own in the list,
  // but `getpeername` fails for anything that is not a connected socket, and those are passed
  // over.
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // It is the peer's port that is compared, so the client's end matches. The service's accepted
    // end, if it is in this process, has the client's port as its peer and does not. The port is
    // stored in network order, hence `ntohs`.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
        ntohs(peer.sin_port) == port) {
      found.push_back(fd);
    }
  }
  return found;
}

TEST(ClientConnections, TheLiveConnectionClosesOnExec) {
  FakeService service;
  service.on("GET", "/v1/me", Reply::json(200, "{}"));
  Client client(service.url());
  ASSERT_TRUE(client.me());
  // Looked up after the call has finished: the connection is then idle but still open, which is
  // when a program started by this process could inherit it.
  const auto kept = connections_to(service.port());
  ASSERT_FALSE(kept.empty()) << "the client keeps its connection for the next call";
  // With FD_CLOEXEC set the kernel closes the descriptor on exec, so a child program does not hold
  // the connection open.
  for (int fd : kept) EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << fd;
}

TEST(ClientPaths, ADotPieceIsRefusedBeforeSendingAndPathsGoAsEncoded) {
  FakeService service;
  Client client(service.url());
  // The pieces are tried at the end, in the middle, at the start, before a query, and as the whole
  // path.
  for (const char* path : {"/v1/apps/x/..", "/v1/apps/x/./y", "/v1/pages/..", "/../v1", "/v1/a/..?q=1", "."}) {
    auto result = client.send_json("DELETE", path, std::nullopt);
    ASSERT_FALSE(result) << path;
    EXPECT_NE(result.error().message().find("would address another resource"), std::string::npos) << path;
  }
  // No request arrived, so the refusals came from the client and not from a reply.
  EXPECT_TRUE(service.requests().empty());

  // Dots inside a piece, encoded dots and a base's own pieces go exactly as written.
  Client based(service.url() + "/base/./x/..");
  // The results are dropped because no route is registered; what counts is the target that the
  // service recorded.
  for (const char* path : {"/v1/a..b/.c", "/v1/%2E%2E", "/v1/x?next=/.."}) (void)based.send_json("GET", path, std::nullopt);
  const auto seen = service.requests();
  ASSERT_EQ(seen.size(), 3u);
  // The dots of the base survive as well, which shows that the transport does not resolve them
  // before sending.
  EXPECT_EQ(seen[0].target, "/base/./x/../v1/a..b/.c");
  EXPECT_EQ(seen[1].target, "/base/./x/../v1/%2E%2E");
  EXPECT_EQ(seen[2].target, "/base/./x/../v1/x?next=/..");
}

TEST(TokenSafety, TokenGoesOnlyOverHttpsOrToLoopback) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://app.example/v1/me", true},     {"HTTPS://app.example", true},
      {"http://127.0.0.1:8080/v1/me", true},   {"http://127.8.9.10/v1", true},
      {"http://localhost:3000", true},         {"http://[::1]:3000/v1", true},
      {"http://app.example/v1/me", false},     {"http://128.0.0.1/", false},
      {"app.example/v1/me", false},            {"ftp://app.example/", false},
      {"http://localhost.evil.example/", false}, {"/v1/me", false},
  };
  for (const auto& c : cases) EXPECT_EQ(token_may_go_to(c.url), c.allowed) << c.url;
}

TEST(TokenSafety, PlainHttpElsewhereFailsBeforeSending) {
  Client client("http://velmora-test.invalid");
  client.set_token("secret-token");
  auto result = client.me();
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().message().find("https://"), std::string::npos) << result.error().message();
  // The message may end up on a terminal or in a log, so the token must not appear in it.
  EXPECT_EQ(result.error().message().find("secret-token"), std::string::npos);
}

TEST(TokenSafety, RedirectToAnotherOriginIsAFailureAndWithinItKeepsTheToken) {
  FakeService elsewhere;
  elsewhere.on("GET", "/landing", Reply::json(200, R"({"landed":true})"));
  FakeService service;
  // The two services share a host but not a port, and that alone makes them different origins. The
  // second redirect gives a bare path, so it stays within the first.
  service.on("GET", "/v1/me", Reply{302, "", "text/plain", {{"Location", elsewhere.url() + "/landing"}}});
  service.on("GET", "/v1/here", Reply{302, "", "text/plain", {{"Location", "/v1/target"}}});
  service.on("GET", "/v1/target", Reply::json(200, R"({"same":true})"));
  Client client(service.url());
  client.set_token("tok");

  const auto away = client.me();
  ASSERT_FALSE(away);
  EXPECT_EQ(away.error().message(), "could not reach the API: the server redirected the request to another origin");
  // The redirect was not followed at all, so the token did not reach the other service.
  EXPECT_TRUE(elsewhere.requests().empty());

  ASSERT_EQ(client.send_json("GET", "/v1/here", std::nullopt).value()["same"], true);
  // `at(0)` throws if the target was not requested, so this checks both that the redirect was
  // followed and that the header was sent again.
  EXPECT_EQ(service.requests("GET", "/v1/target").at(0).header("Authorization"), "Bearer tok");
}

TEST(PostSource, SendsOneSortedBody) {
  FakeService service;
  service.on("POST", "/v1/pages/sources", Reply::json(201, R"({"id":"s1"})"));
  Client client(service.url());
  ASSERT_EQ(client.post_source("agent_log", "a/b.jsonl", "text", "private", "p", "ref").value()["id"], "s1");
  ASSERT_TRUE(client.post_source("import", "n.md", "x", "shared", std::nullopt, std::nullopt));
  const auto seen = service.requests();
  // The keys arrive in alphabetical order. In the second body the absent project and origin_ref
  // are left out, not sent as null.
  EXPECT_EQ(seen[0].body,
            R"({"body":"text","kind":"agent_log","origin_ref":"ref","path":"a/b.jsonl","project":"p","scope":"private"})");
  EXPECT_EQ(seen[1].body, R"({"body":"x","kind":"import","path":"n.md","scope":"shared"})");
}

// One row of the retry table. There is one wait fewer than there are attempts, since nothing is
// waited for after the last. A script may be shorter than the attempts: "three 503s" lists a
// single reply and relies on the service repeating it.
struct RetryCase {
  const char* name;
  std::vector<Reply> script;
  std::size_t attempts;
  std::vector<double> waits;  // seconds, with jitter factor 0.75
  std::string outcome;        // the error message, or "" for success
};

TEST(PostSource, RetriesTransientAnswersAtMostThreeTimes) {
  // A null argument leaves the Retry-After header out, which is different from sending "0".
  const auto unavailable = [](const char* retry_after) {
    Reply r = Reply::json(503, R"({"error":"busy"})");
    if (retry_after) r.headers.emplace_back("Retry-After", retry_after);
    return r;
  };
  // Zero dice give the factor 0.75. Without a usable header the delays are 1 s and 4 s, hence 0.75
  // and 3.0. A header of 7 gives 5.25, a header of 0 waits as 1 s would, and 120 is cut to 30,
  // hence 22.5.
  const RetryCase cases[] = {
      {"server delays then success",
       {unavailable("0"), unavailable("7"), Reply::json(200, R"({"id":"s"})")}, 3, {0.75, 5.25}, ""},
      {"three 503s", {unavailable(nullptr)}, 3, {0.75, 3.0}, "busy"},
      {"long delay is capped", {unavailable("120"), Reply::json(200, "{}")}, 2, {22.5}, ""},
      {"a date falls back to the table",
       {unavailable("Wed, 21 Oct 2015 07:28:00 GMT"), Reply::json(200, "{}")}, 2, {0.75}, ""},
      {"429 and 502 and 504 retry",
       {Reply::json(429, ""), Reply::json(502, ""), Reply::json(504, "")}, 3, {0.75, 3.0},
       "the API answered HTTP 504"},
      {"500 is final", {Reply::json(500, R"({"error":"boom"})")}, 1, {}, "boom"},
      {"400 is final", {Reply::json(400, R"({"error":"bad"})")}, 1, {}, "bad"},
      {"401 is final", {Reply::json(401, R"({"error":"expired"})")}, 1, {}, "expired — run `velmora login`"},
  };
  for (const auto& c : cases) {
    FakeService service;
    service.on("POST", "/v1/pages/sources", c.script);
    FakeClock fake;
    // The 5 s budget is real time for the call itself; the waits between attempts go to the fake
    // clock.
    Client client(service.url(), Settings{std::chrono::seconds(5), fake.clock(), [] { return std::uint64_t{0}; }});
    auto result = client.post_source("k", "p", "b", "s", std::nullopt, std::nullopt);
    EXPECT_EQ(service.requests().size(), c.attempts) << c.name;
    // This has to be an ASSERT: the loop below indexes `sleeps` by the length of `waits`.
    ASSERT_EQ(fake.sleeps.size(), c.waits.size()) << c.name;
    for (std::size_t i = 0; i < c.waits.size(); ++i) {
      EXPECT_NEAR(std::chrono::duration<double>(fake.sleeps[i]).count(), c.waits[i], 1e-6) << c.name;
    }
    if (c.outcome.empty()) {
      EXPECT_TRUE(result) << c.name << ": " << result.error().message();
    } else {
      ASSERT_FALSE(result) << c.name;
      // The errors are compared whole, so even the 401 must equal what `CliError::api` builds from
      // the text.
      EXPECT_EQ(result.error(), CliError::api(c.outcome)) << c.name;
    }
  }
}

// A stop asked while an upload waits for its answer ends the call then, not when its budget
// runs out, and the upload is not sent again.
TEST(PostSource, AStopEndsTheCallInFlightAndIsNotRetried) {
  FakeService service;
  std::mutex mutex;
  std::condition_variable changed;
  bool arrived = false;
  bool answered = false;
  // The handler reports the arrival and then holds the answer back, which keeps the call in
  // flight. `wait_for` releases the mutex while it waits, and its 60 s limit keeps a failed test
  // from hanging here.
  service.on("POST", "/v1/pages/sources", [&](const testing::Recorded&) {
    std::unique_lock lock(mutex);
    arrived = true;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(60), [&] { return answered; });
    return Reply::json(200, R"({"id":"late"})");
  });
  // Atomic because the stopper thread writes it while the client's stop callback reads it.
  std::atomic<bool> stop = false;
  std::thread stopper([&] {
    std::unique_lock lock(mutex);
    // Waiting for the arrival places the stop in the middle of the call; set earlier, it could end
    // the call before anything was sent.
    changed.wait(lock, [&] { return arrived; });
    stop = true;
  });
  FakeClock fake;
  // The budget is far longer than the test should take, so it is the stop that ends the call.
  Client client(service.url(), Settings{std::chrono::seconds(60), fake.clock(), [] { return std::uint64_t{0}; },
                                        [&] { return stop.load(); }});
  const auto result = client.post_source("k", "p", "b", "s", std::nullopt, std::nullopt);
  stopper.join();
  {
    std::lock_guard lock(mutex);
    // Set under the mutex so that the handler cannot miss it between testing the flag and going to
    // sleep. It frees the handler from waiting out its limit.
    answered = true;
  }
  changed.notify_all();

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), CliError::api("could not reach the API: the call was stopped"));
  EXPECT_EQ(service.requests().size(), 1u);
  // With no sleep recorded, not even the wait before a second attempt was begun.
  EXPECT_TRUE(fake.sleeps.empty());
}

TEST(PostSource, RefusedConnectionIsRetriedUnknownHostIsNot) {
  FakeClock fake;
  Settings settings{std::chrono::seconds(5), fake.clock(), [] { return std::uint64_t{0}; }};
  Client refused("http://127.0.0.1:" + std::to_string(testing::closed_port()), settings);
  auto r1 = refused.post_source("k", "p", "b", "s", std::nullopt, std::nullopt);
  ASSERT_FALSE(r1);
  EXPECT_TRUE(starts_with(r1.error().message(), "could not reach the API: "));
  // Two waits stand for three attempts, so a refused connection is treated as passing trouble.
  EXPECT_EQ(fake.sleeps.size(), 2u);

  // Both clients are built from the same settings and record into the same clock, so the first
  // one's sleeps must be cleared.
  fake.sleeps.clear();
  Client unknown("http://no-such-host.invalid", settings);
  auto r2 = unknown.post_source("k", "p", "b", "s", std::nullopt, std::nullopt);
  ASSERT_FALSE(r2);
  EXPECT_TRUE(starts_with(r2.error().message(), "could not reach the API: "));
  // A name that does not resolve is final after the first attempt.
  EXPECT_TRUE(fake.sleeps.empty());
}

}  // namespace
}  // namespace velmora::api
