// Where requests of the built binary may go: never through a proxy to a plain-http
// loopback service, never redirected to another origin.
#include "support/listener.hpp"
#include "sync_home.hpp"

namespace velmora::testing {
namespace {

// The answer to a stored note. The tests that expect `note` to end with status 0 serve this body.
constexpr char kNoted[] = R"({"id":"n1","url":"https://w/n1"})";

// Runs `velmora note remember this` against the given address. emplace leaves an existing key
// alone, so a caller's entry wins over these defaults.
RunResult note(const std::string& api_url, std::map<std::string, std::string> env = {}) {
  env.emplace("HOME", "/nonexistent");
  env.emplace("VELMORA_TOKEN", "tok-secret");
  env.emplace("VELMORA_NO_KEYCHAIN", "1");
  return run_velmora({"--api-url", api_url, "note", "remember", "this"}, {.env = std::move(env)});
}

// Builds a redirect with an empty body. The assignment replaces the whole header list, so Location
// is its only entry.
Reply redirect(int status, const std::string& location) {
  Reply reply = Reply::json(status, "");
  reply.headers = {{"Location", location}};
  return reply;
}

TEST(TransportE2E, PlainHttpLoopbackIsReachedDirectlyWhateverTheProxySettings) {
  FakeService service;
  service.on("POST", "/v1/notes", Reply::json(200, kNoted));
  // Listens on another loopback address and counts connections, so even one attempt to use the
  // proxy shows up, whether or not a request follows.
  const CountingListener proxy("127.0.0.2");
  const std::string proxy_url = "http://127.0.0.2:" + std::to_string(proxy.port());

  const auto ran = note(service.url(), {{"http_proxy", proxy_url}, {"ALL_PROXY", proxy_url}, {"all_proxy", proxy_url}});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(proxy.connections(), 0);
  ASSERT_EQ(service.requests("POST", "/v1/notes").size(), 1u);
  EXPECT_EQ(service.requests()[0].header("Authorization"), "Bearer tok-secret");
}

TEST(TransportE2E, RedirectsAreFollowedOnlyWithinTheOrigin) {
  FakeService service;
  FakeService elsewhere;
  elsewhere.on("POST", "/v1/notes", Reply::json(200, kNoted));
  // The other service differs in its port, which is enough to make it another origin. It would
  // answer 200, so following the redirect would turn the expected failure into a success.
  service.on("POST", "/v1/notes", redirect(307, elsewhere.url() + "/v1/notes"));
  service.on("POST", "/v1/keep", redirect(308, "/v1/notes/here"));
  service.on("POST", "/v1/notes/here", Reply::json(200, kNoted));

  const auto away = note(service.url());
  EXPECT_EQ(away.status, 1);
  EXPECT_EQ(away.err, "error: could not reach the API: the server redirected the request to another origin\n");
  EXPECT_TRUE(elsewhere.requests().empty());

  // The same origin keeps method, body and token.
  service.on("POST", "/v1/notes", redirect(307, service.url() + "/v1/keep"));
  // This run takes two hops: /v1/notes answers 307 with an absolute address to /v1/keep, which
  // answers 308 with the relative path /v1/notes/here.
  const auto kept = note(service.url());
  EXPECT_EQ(kept.status, 0) << kept.err;
  const auto arrived = service.requests("POST", "/v1/notes/here");
  ASSERT_EQ(arrived.size(), 1u);
  // A redirect followed as a GET, or without its body, would fail here or at the size check above.
  EXPECT_EQ(nlohmann::json::parse(arrived[0].body)["body"], "remember this");
  EXPECT_EQ(arrived[0].header("Authorization"), "Bearer tok-secret");
}

class SyncRedirect : public SyncHome {};

TEST_F(SyncRedirect, AnUploadRedirectedElsewhereFailsAndStaysOutOfTheLedger) {
  FakeService elsewhere;
  elsewhere.on("POST", "/v1/pages/sources", Reply::json(200, "{}"));
  // The other service would accept the upload with 200, so a followed redirect would be counted as
  // uploaded and not as failed.
  service.on("POST", "/v1/pages/sources", redirect(308, elsewhere.url() + "/v1/pages/sources"));
  add_claude("c-app", app);
  allow(app);

  const auto report = sync({}, {}, 1);
  EXPECT_EQ(report["uploaded"], 0);
  EXPECT_EQ(report["failed"], 1);
  EXPECT_TRUE(elsewhere.requests().empty());
  // Either no ledger file or one with no entries will do. The existence check comes first, so a
  // missing file is not read.
  EXPECT_FALSE(std::filesystem::exists(ledger) && !ledger_json()["entries"].empty());
}

}  // namespace
}  // namespace velmora::testing
