// Sessions reach the workspace routing chose, with that workspace's own token, or are held.
#include "support/git_repo.hpp"
#include "sync_home.hpp"

namespace velmora::testing {
namespace {

// Each test opts folders in, picks a workspace for them by command, environment or route, and then
// reads the Authorization header of the recorded requests to see where a session went. Variables
// given to sync() apply to that run alone, so a token or a default workspace can appear in one run
// and be gone in the next.
class SyncRouting : public SyncHome {};

TEST_F(SyncRouting, NamedWorkspaceUsesItsOwnTokenOrIsHeld) {
  add_claude("c-app", app);
  add_codex("x-other", other);
  allow(app);
  allow(other);
  ASSERT_EQ(velmora({"logs", "workspace", app.string(), "team"}).status, 0);

  const auto held = sync();
  EXPECT_EQ(held["uploaded"], 1);
  // Held sessions are grouped by workspace with a count. The project table below lists them as
  // well, under the workspace they were meant for.
  EXPECT_EQ(held["skipped_no_token"], nlohmann::json::parse(R"([{"sessions":1,"workspace":"team"}])"));
  EXPECT_EQ(held["projects"], nlohmann::json::parse(R"({"default":{"other":1},"team":{"app":1}})"));
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_EQ(uploads()[0].header("Authorization"), "Bearer tok-default");
  // Only the session that went up is recorded; the held one stays out, so it can go once a token
  // exists.
  EXPECT_EQ(ledger_json()["entries"].size(), 1u);

  const auto text = velmora({"logs", "sync"});
  EXPECT_NE(text.out.find("held: not signed in to its workspace\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  1 session(s) held: not signed in to workspace team; sign in to sync them.\n"),
            std::string::npos)
      << text.out;

  // The variable carries the workspace name in capitals: "team" is read from VELMORA_TOKEN_TEAM,
  // and "acme-ws" further down from VELMORA_TOKEN_ACME_WS.
  const auto sent = sync({}, {{"VELMORA_TOKEN_TEAM", "tok-team"}});
  EXPECT_EQ(sent["uploaded"], 1);
  ASSERT_EQ(uploads().size(), 2u);
  EXPECT_EQ(uploads()[1].header("Authorization"), "Bearer tok-team");
  EXPECT_EQ(note_requests().back().header("Authorization"), "Bearer tok-team");
  // The team session comes first although it went up last, so ledger order is not upload order.
  EXPECT_EQ(ledger_json()["entries"][0]["destination"], "team");
}

TEST_F(SyncRouting, DefaultSignInMustBelongToTheChosenDefaultWorkspace) {
  add_claude("c-app", app);
  allow(app);
  service.on("GET", "/v1/me", Reply::json(200, R"({"workspace":{"id":"ws-1","name":"One"}})"));

  // The service says the sign-in belongs to ws-1 while ws-2 was chosen, so the session is held
  // rather than sent to the wrong workspace.
  const auto mismatch = sync({}, {{"VELMORA_DEFAULT_WORKSPACE", "ws-2"}});
  EXPECT_EQ(mismatch["skipped_default_mismatch"], nlohmann::json::parse(R"([{"sessions":1,"workspace":"default"}])"));
  EXPECT_EQ(mismatch["sessions"][0]["reason"], "the default sign-in is not confirmed as workspace default");
  EXPECT_TRUE(uploads().empty());

  const auto confirmed = sync({}, {{"VELMORA_DEFAULT_WORKSPACE", "ws-1"}});
  EXPECT_EQ(confirmed["uploaded"], 1);
  // One lookup for each of the two runs so far. The count staying at 2 below shows that later runs
  // did not ask.
  EXPECT_EQ(service.requests("GET", "/v1/me").size(), 2u);

  // Clearing the app's choice changes the routing, so the session goes up again.
  const auto rerouted = sync();
  EXPECT_EQ(rerouted["uploaded"], 1);
  EXPECT_EQ(service.requests("GET", "/v1/me").size(), 2u);

  // The app and the opt-in file disagreeing holds without asking the service.
  ASSERT_EQ(velmora({"logs", "default-workspace", "ws-file"}).status, 0);
  const auto conflicting = sync({}, {{"VELMORA_DEFAULT_WORKSPACE", "ws-1"}});
  EXPECT_EQ(conflicting["sessions"][0]["status"], "skipped_default_mismatch");
  EXPECT_EQ(service.requests("GET", "/v1/me").size(), 2u);
}

TEST_F(SyncRouting, AnUnansweredConfirmationFailsTheSessionsForTheNextRun) {
  add_claude("c-app", app);
  allow(app);
  // No answer differs from a wrong answer: the session counts as failed, with exit status 1, and
  // not as a mismatch.
  service.on("GET", "/v1/me", Reply::json(503, R"({"error":"busy"})"));

  const auto ran = velmora({"logs", "sync"}, {{"VELMORA_DEFAULT_WORKSPACE", "ws-1"}});
  EXPECT_EQ(ran.status, 1);
  // An unanswered lookup says nothing about the user's choice, so the report must not ask for a
  // new one.
  EXPECT_EQ(ran.out.find("choose the default workspace again"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("failed: busy"), std::string::npos) << ran.out;

  const auto failed = sync({}, {{"VELMORA_DEFAULT_WORKSPACE", "ws-1"}}, 1);
  EXPECT_EQ(failed["failed"], 1);
  EXPECT_EQ(failed["failures"][0]["reason"], "busy");
  EXPECT_EQ(failed["skipped_default_mismatch"], nlohmann::json::array());
  EXPECT_TRUE(uploads().empty());

  service.on("GET", "/v1/me", Reply::json(200, R"({"workspace":{"id":"ws-1"}})"));
  EXPECT_EQ(sync({}, {{"VELMORA_DEFAULT_WORKSPACE", "ws-1"}})["uploaded"], 1);
}

TEST_F(SyncRouting, RoutesOnGitRemotesPickTheWorkspace) {
  // The owner is taken from either form of remote: "acme" from the SSH address and "someone" from
  // the HTTPS one. Only "acme" has a route, so the other repo falls to the default workspace.
  make_repo(app, {{"origin", "git@github.com:acme/app.git"}});
  make_repo(other, {{"origin", "https://github.com/someone/other"}});
  add_claude("c-app", app);
  add_claude("c-other", other);
  // The opt-in file is written directly because it needs a routes list beside the allowed folders.
  write_text(ledger.parent_path() / "logs-allow.json",
             R"({"version":2,"allowed":[")" + app.string() + R"(",")" + other.string() +
                 R"("],"routes":[{"remote_owner":"acme","workspace":"acme-ws"}]})");

  const auto report = sync({}, {{"VELMORA_TOKEN_ACME_WS", "tok-acme"}});
  EXPECT_EQ(report["uploaded"], 2);
  EXPECT_EQ(report["projects"], nlohmann::json::parse(R"({"acme-ws":{"app":1},"default":{"other":1}})"));
  // Keyed by path so that the check does not depend on upload order.
  std::map<std::string, std::string> token_of;
  for (const auto& request : uploads()) {
    token_of[nlohmann::json::parse(request.body)["path"]] = request.header("Authorization");
  }
  EXPECT_EQ(token_of["claude_code session c-app"], "Bearer tok-acme");
  EXPECT_EQ(token_of["claude_code session c-other"], "Bearer tok-default");
}

}  // namespace
}  // namespace velmora::testing
