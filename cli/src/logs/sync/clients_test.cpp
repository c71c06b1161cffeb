/*
 * Checks how destinations turn into clients, held reasons and failures, using an in-memory
 * environment and keychain and a fake HTTP service. World supplies the token sources, and held
 * flattens an entry_for result into one string, so an outcome can be compared in a single
 * expectation. The tests go from token lookup and its caching to the confirmation of the default
 * workspace, with clear answers first and unanswered calls last.
 */
#include "logs/sync/clients.hpp"

#include <map>

#include <gtest/gtest.h>

#include "logs/sync/row.hpp"
#include "support/fake_service.hpp"

namespace velmora::logs {
namespace {

using route::Destination;
using velmora_keyring::Failure;

// A run's environment and keychain, counting how often a token variable is read.
struct World {
  std::map<std::string, std::string, std::less<>> vars;
  std::map<std::string, int, std::less<>> reads;
  auth::MemoryKeychain keychain;

  // The returned sources point back into this World through `this` and the keychain's address, so
  // the World must outlive the Clients built from them.
  auth::Sources sources() {
    return auth::Sources{[this](std::string_view name) -> std::optional<std::string> {
                           ++reads[std::string(name)];
                           const auto it = vars.find(name);
                           return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
                         },
                         &keychain};
  }
};

// The prefixes tell the outcomes apart: a returned error gives "error: ", a stored Failed gives
// "failed: ", and a held reason comes back bare. The last line is reached when neither other
// alternative matched, so the entry holds a client.
std::string held(const Result<const Clients::Entry*>& entry) {
  if (!entry) return "error: " + entry.error().message();
  if (const auto* reason = std::get_if<std::string>(*entry)) return *reason;
  if (const auto* failed = std::get_if<Clients::Failed>(*entry)) return "failed: " + failed->reason;
  return "client with " + std::get<api::Client>(**entry).token().value_or("no token");
}

TEST(SyncClients, NamedWorkspacesUseTheirOwnTokenLookedUpOnce) {
  World w;
  w.vars = {{"VELMORA_TOKEN_TEAM", "team-tok"}, {"VELMORA_TOKEN", "default-tok"}};
  Clients clients("https://api.example", {}, w.sources());
  EXPECT_EQ(held(clients.entry_for(Destination::named("team"))), "client with team-tok");
  EXPECT_EQ(held(clients.entry_for(Destination::named("team"))), "client with team-tok");
  // Two calls but one read: the second answer came from the stored entry rather than from the
  // environment.
  EXPECT_EQ(w.reads["VELMORA_TOKEN_TEAM"], 1);
  // A named workspace without a token of its own is held; it does not fall back to the default
  // token, although that one is set.
  EXPECT_EQ(held(clients.entry_for(Destination::named("solo"))), kSkippedNoToken);
  EXPECT_EQ(held(clients.entry_for(Destination::default_workspace())), "client with default-tok");

  w.keychain.fail = Failure{Failure::Kind::Failed, "denied"};
  EXPECT_EQ(held(clients.entry_for(Destination::named("locked"))), kSkippedKeychainDenied);
  // The first answer stands for the rest of the run.
  w.keychain.fail.reset();
  EXPECT_EQ(held(clients.entry_for(Destination::named("locked"))), kSkippedKeychainDenied);
}

TEST(SyncClients, MissingDefaultTokenHoldsOnlyWhenTheKeychainIsOff) {
  World off;
  off.vars = {{"VELMORA_NO_KEYCHAIN", "1"}};
  Clients held_clients("https://api.example", {}, off.sources());
  EXPECT_EQ(held(held_clients.entry_for(Destination::default_workspace())), kSkippedNoToken);

  World on;
  Clients fatal("https://api.example", {}, on.sources());
  EXPECT_EQ(held(fatal.entry_for(Destination::default_workspace())), "error: not logged in — run `velmora login`");

  World broken;
  broken.keychain.fail = Failure{Failure::Kind::Unavailable, "no bus"};
  Clients failing("https://api.example", {}, broken.sources());
  EXPECT_EQ(held(failing.entry_for(Destination::default_workspace())),
            "error: the OS keychain is unavailable: no bus — set `VELMORA_TOKEN` (or `VELMORA_TOKEN_<WORKSPACE>`) "
            "to a token from the web app, or run inside a desktop session");
}

TEST(SyncClients, DefaultSignInIsConfirmedAgainstTheExpectedWorkspace) {
  testing::FakeService service;
  service.on("GET", "/v1/me", testing::Reply::json(200, R"({"workspace":{"id":"ws-1"}})"));
  using Kind = ExpectedDefault::Kind;
  EXPECT_EQ(default_unconfirmed({}, service.url(), "t"), false);
  EXPECT_EQ(default_unconfirmed({Kind::Conflicting, ""}, service.url(), "t"), true);
  // None and Conflicting are settled without a request, which the zero count proves.
  EXPECT_EQ(service.requests().size(), 0u);
  EXPECT_EQ(default_unconfirmed({Kind::Id, "ws-1"}, service.url(), "t"), false);
  EXPECT_EQ(default_unconfirmed({Kind::Id, "ws-2"}, service.url(), "t"), true);
  EXPECT_EQ(service.requests("GET", "/v1/me").back().header("Authorization"), "Bearer t");

  // Each body comes with a 200 but gives no string id: a number, a workspace that is not an
  // object, an array at the top, and text that is not JSON.
  for (const char* answer : {R"({"workspace":{"id":1}})", R"({"workspace":"ws-1"})", R"([])", "not json"}) {
    service.on("GET", "/v1/me", testing::Reply::json(200, answer));
    EXPECT_EQ(default_unconfirmed({Kind::Id, "ws-1"}, service.url(), "t"), true) << answer;
  }
  // A rejected token is an answer too, so it counts as unconfirmed rather than as an error.
  service.on("GET", "/v1/me", testing::Reply::json(401, R"({"error":"expired"})"));
  EXPECT_EQ(default_unconfirmed({Kind::Id, "ws-1"}, service.url(), "t"), true);

  World w;
  w.vars = {{"VELMORA_TOKEN", "tok"}};
  Clients clients(service.url(), {Kind::Id, "ws-1"}, w.sources());
  // The service still answers 401 here, so the mismatch comes from the missing workspace rather
  // than from a different id.
  EXPECT_EQ(held(clients.entry_for(Destination::default_workspace())), kSkippedDefaultMismatch);
}

TEST(SyncClients, AnUnansweredConfirmationIsAFailureNotAMismatch) {
  using Kind = ExpectedDefault::Kind;
  testing::FakeService service;
  const struct {
    testing::Reply reply;
    std::string reason;
  } cases[] = {
      {testing::Reply::json(503, R"({"error":"busy"})"), "busy"},
      {testing::Reply::json(429, ""), "the API answered HTTP 429"},
      {testing::Reply::json(500, ""), "the API answered HTTP 500"},
  };
  for (const auto& c : cases) {
    service.on("GET", "/v1/me", c.reply);
    const auto unconfirmed = default_unconfirmed({Kind::Id, "ws-1"}, service.url(), "t");
    ASSERT_FALSE(unconfirmed) << c.reason;
    // An error member in the body becomes the message; with an empty body the text falls back to
    // the status number.
    EXPECT_EQ(unconfirmed.error().message(), c.reason);

    World w;
    w.vars = {{"VELMORA_TOKEN", "tok"}};
    Clients clients(service.url(), {Kind::Id, "ws-1"}, w.sources());
    EXPECT_EQ(held(clients.entry_for(Destination::default_workspace())), "failed: " + c.reason);
  }
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  const auto unreachable = default_unconfirmed({Kind::Id, "ws-1"}, closed, "t");
  ASSERT_FALSE(unreachable);
  EXPECT_TRUE(unreachable.error().message().starts_with("could not reach the API: ")) << unreachable.error().message();
}

}  // namespace
}  // namespace velmora::logs
