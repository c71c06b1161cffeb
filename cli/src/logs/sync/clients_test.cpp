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

  auth::Sources sources() {
    return auth::Sources{[this](std::string_view name) -> std::optional<std::string> {
                           ++reads[std::string(name)];
                           const auto it = vars.find(name);
                           return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
                         },
                         &keychain};
  }
};

std::string held(const Result<const Clients::Entry*>& entry) {
  if (!entry) return "error: " + entry.error().message();
  if (const auto* reason = std::get_if<std::string>(*entry)) return *reason;
  return "client with " + std::get<api::Client>(**entry).token().value_or("no token");
}

TEST(SyncClients, NamedWorkspacesUseTheirOwnTokenLookedUpOnce) {
  World w;
  w.vars = {{"VELMORA_TOKEN_TEAM", "team-tok"}, {"VELMORA_TOKEN", "default-tok"}};
  Clients clients("https://api.example", {}, w.sources());
  EXPECT_EQ(held(clients.entry_for(Destination::named("team"))), "client with team-tok");
  EXPECT_EQ(held(clients.entry_for(Destination::named("team"))), "client with team-tok");
  EXPECT_EQ(w.reads["VELMORA_TOKEN_TEAM"], 1);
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
  EXPECT_FALSE(default_unconfirmed({}, service.url(), "t"));
  EXPECT_TRUE(default_unconfirmed({Kind::Conflicting, ""}, service.url(), "t"));
  EXPECT_EQ(service.requests().size(), 0u);
  EXPECT_FALSE(default_unconfirmed({Kind::Id, "ws-1"}, service.url(), "t"));
  EXPECT_TRUE(default_unconfirmed({Kind::Id, "ws-2"}, service.url(), "t"));
  EXPECT_EQ(service.requests("GET", "/v1/me").back().header("Authorization"), "Bearer t");

  for (const char* answer : {R"({"workspace":{"id":1}})", R"({"workspace":"ws-1"})", R"([])", "not json"}) {
    service.on("GET", "/v1/me", testing::Reply::json(200, answer));
    EXPECT_TRUE(default_unconfirmed({Kind::Id, "ws-1"}, service.url(), "t")) << answer;
  }
  service.on("GET", "/v1/me", testing::Reply::json(401, R"({"error":"expired"})"));
  EXPECT_TRUE(default_unconfirmed({Kind::Id, "ws-1"}, service.url(), "t"));

  World w;
  w.vars = {{"VELMORA_TOKEN", "tok"}};
  Clients clients(service.url(), {Kind::Id, "ws-1"}, w.sources());
  EXPECT_EQ(held(clients.entry_for(Destination::default_workspace())), kSkippedDefaultMismatch);
}

}  // namespace
}  // namespace velmora::logs
