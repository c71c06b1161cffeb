// `velmora logs sync` end to end: what goes up, what the ledger remembers, what a re-run skips.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "sync_home.hpp"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Each test writes transcripts, opts folders in and runs the real program against a scripted
// service, then compares three views: the report, the requests received and the ledger. The list
// of requests grows across runs within a test, so the counts and indexes into it are cumulative.
class SyncRun : public SyncHome {};

TEST_F(SyncRun, FirstRunUploadsExactlyTheOptedInSessions) {
  add_claude("c-app", app, "## Fix the build\nplease");
  add_codex("x-app", app);
  add_claude("c-other", other);
  allow(app);

  const auto report = sync();
  EXPECT_EQ(report["uploaded"], 2);
  // The session in the folder that was not opted in is still scanned: 2 uploaded and 1 skipped
  // make 3.
  EXPECT_EQ(report["skipped"], 1);
  EXPECT_EQ(report["scanned"], 3);
  EXPECT_EQ(report["notes"], nlohmann::json({{"written", 2}}));

  const auto sent = uploads();
  ASSERT_EQ(sent.size(), 2u);
  std::map<std::string, nlohmann::json> by_path;
  for (const auto& request : sent) {
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-default");
    const auto body = nlohmann::json::parse(request.body);
    EXPECT_EQ(body["kind"], "agent_log");
    EXPECT_EQ(body["scope"], "personal");
    EXPECT_EQ(body["project"], "app");
    EXPECT_FALSE(body.contains("origin_ref"));
    // The body field is itself JSON held in a string, so it takes a second parse.
    by_path[body["path"]] = nlohmann::json::parse(body["body"].get<std::string>());
  }
  ASSERT_TRUE(by_path.contains("claude_code session c-app"));
  ASSERT_TRUE(by_path.contains("codex session x-app"));
  const auto& record = by_path["claude_code session c-app"];
  EXPECT_EQ(record["session_id"], "c-app");
  // The home folder is shortened to "~", so the full path is not given here.
  EXPECT_EQ(record["repo"], "~/work/app");

  const auto written = note_requests();
  ASSERT_EQ(written.size(), 2u);
  const auto note = nlohmann::json::parse(written[0].body);
  // The underscore of "claude_code" becomes a hyphen in the slug.
  EXPECT_EQ(note["slug"], "agent-log-claude-code-c-app");
  // The title takes the first line of the prompt without its heading marks: "## Fix the
  // build\nplease" gives "Fix the build".
  EXPECT_EQ(note["title"], "app \u00b7 Claude Code \u00b7 2025-10-30 \u00b7 Fix the build");
  EXPECT_EQ(note["project"], "app");

  struct stat info {};
  ASSERT_EQ(::stat(ledger.c_str(), &info), 0);
  // The mask drops the file type bits. Only the owner may read or write the ledger.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const auto entries = ledger_json()["entries"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["api_url"], service.url());
  EXPECT_EQ(entries[0]["path"], claude_file("c-app").string());
  EXPECT_EQ(entries[0]["source_id"], "src_1");
  EXPECT_EQ(entries[0]["destination"], "default");
  EXPECT_EQ(entries[0]["cwds"], nlohmann::json::array({app.string()}));
}

TEST_F(SyncRun, SecondRunSendsNothingAndAChangeResendsOnlyThat) {
  add_claude("c-app", app);
  add_codex("x-app", app);
  allow(app);
  sync();
  ASSERT_EQ(uploads().size(), 2u);

  auto again = sync();
  EXPECT_EQ(again["uploaded"], 0);
  EXPECT_EQ(again["unchanged"], 2);
  EXPECT_EQ(again["scanned"], 2);
  // Unchanged sessions are counted but get no row of their own.
  EXPECT_EQ(again["sessions"], nlohmann::json::array());
  EXPECT_EQ(uploads().size(), 2u);

  // The added line is not valid JSON, yet the session still uploads: a changed file is enough to
  // send it again, and one bad line does not make it fail.
  std::ofstream(codex_file("x-app"), std::ios::app) << "not json, but the file changed\n";
  again = sync();
  EXPECT_EQ(again["uploaded"], 1);
  EXPECT_EQ(again["unchanged"], 1);
  ASSERT_EQ(uploads().size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(uploads()[2].body)["path"], "codex session x-app");

  // Another detail re-reads and re-sends both.
  allow(app, {"--detail", "summary"});
  again = sync();
  EXPECT_EQ(again["uploaded"], 2);
  // Three uploads before, plus both sessions sent again at the new detail, make 5.
  EXPECT_EQ(uploads().size(), 5u);
  EXPECT_EQ(ledger_json()["entries"][0]["detail"], "summary");
}

// Entries are tied to the service address. If the slashes were kept, the same service would look
// like a new one and the session would go up again.
TEST_F(SyncRun, TrailingSlashesNameTheSameServiceInTheLedger) {
  add_claude("c-app", app);
  allow(app);
  sync();
  for (const std::string slashes : {"/", "//"}) {
    const auto ran = run_velmora({"--api-url", service.url() + slashes, "--json", "logs", "sync"}, {.env = env()});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(nlohmann::json::parse(ran.out)["unchanged"], 1) << slashes;
  }
  EXPECT_EQ(uploads().size(), 1u);
  EXPECT_EQ(ledger_json()["entries"][0]["api_url"], service.url());
}

// An empty string is a prefix of every path, so taking it as a root could opt in everything. The
// run fails instead of ignoring the entry.
TEST_F(SyncRun, AnEmptyRootOptsNothingInAndTheFileIsRefused) {
  add_claude("c-other", other);
  write_text(home / ".config/velmora/logs-allow.json", R"({"version":1,"allowed":[""]})");
  const auto ran = velmora({"logs", "sync"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("not a valid opt-in file"), std::string::npos) << ran.err;
  EXPECT_TRUE(uploads().empty());
}

TEST_F(SyncRun, TheTextReportNeutralisesControlCharactersFromTranscripts) {
  // The id and the folder carry raw escape and bell characters.
  std::string session = claude_session("c-esc\x1b[2J", (app / "x\x1b]0;owned\x07").string(), "Hi", "Done.");
  const std::string model = "claude-sonnet-4-5-20250929";
  // The model name carries them as JSON escapes instead, so they become control characters only
  // once the transcript is parsed.
  session.replace(session.find(model), model.size(), "m\\u001b[31m\\u009b");
  write_text(claude_file("c-esc"), session);
  allow(app);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"logs", "sync", "--dry-run"},
                                               std::vector<std::string>{"logs", "sync"}}) {
    const auto ran = velmora(args);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.find_first_of("\x1b\x07"), std::string::npos) << ran.out;
    // These two bytes are U+009B in UTF-8, a one-character form of the escape sequence opener that
    // a search for \x1b would miss.
    EXPECT_EQ(ran.out.find("\xC2\x9B"), std::string::npos) << ran.out;
    // Each control character turns into U+FFFD, and the harmless text around it stays readable.
    EXPECT_NE(ran.out.find("x\xEF\xBF\xBD]0;owned\xEF\xBF\xBD"), std::string::npos) << ran.out;
  }
}

TEST_F(SyncRun, DryRunSendsNothingAndWritesNoLedger) {
  add_claude("c-app", app);
  allow(app);
  const auto report = sync({"--dry-run"});
  EXPECT_EQ(report["dry_run"], true);
  EXPECT_EQ(report["sessions"][0]["status"], "would_upload");
  EXPECT_EQ(report["notes"], nlohmann::json({{"would_write", 1}}));
  // No request of any kind is made, not just no upload.
  EXPECT_TRUE(service.requests().empty());
  EXPECT_FALSE(fs::exists(ledger));

  const auto text = velmora({"logs", "sync", "--dry-run"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("1 would upload, 0 skipped: repo not opted in.\n"), std::string::npos) << text.out;
  EXPECT_TRUE(text.out.ends_with("  default / app: 1 session(s)\nDry run: nothing was sent.\n")) << text.out;
}

TEST_F(SyncRun, ResyncSendsAgainAndNamedSessionsAreTheOnlyOnes) {
  add_claude("c-app", app);
  add_codex("x-app", app);
  allow(app);
  // Only the named file goes up, although the whole folder is opted in. The plain run after it
  // sends just the other one, for 2 in total, and --resync then sends both again, for 4.
  sync({"--session", claude_file("c-app").string()});
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_EQ(ledger_json()["entries"].size(), 1u);

  sync();
  EXPECT_EQ(uploads().size(), 2u);
  const auto report = sync({"--resync"});
  EXPECT_EQ(report["uploaded"], 2);
  EXPECT_EQ(uploads().size(), 4u);

  const auto stray = velmora({"logs", "sync", "--session", (app / "nope.jsonl").string()});
  EXPECT_EQ(stray.status, 1);
  EXPECT_TRUE(stray.err.starts_with("error: --session " + (app / "nope.jsonl").string() + ": ")) << stray.err;
}

TEST_F(SyncRun, WithoutADefaultTokenTheRunStopsAsNotSignedIn) {
  add_claude("c-app", app);
  allow(app);
  auto environment = env();
  environment.erase("VELMORA_TOKEN");
  // Removing this turns the keychain lookup on, which is what separates this run from the held one
  // below.
  environment.erase("VELMORA_NO_KEYCHAIN");
  environment["VELMORA_TOKEN"] = "";
  // The keychain is on, so a missing default token means the user has not signed in;
  // without a session bus the keyring lookup itself may fail instead, which also stops the run.
  const auto result = run_velmora({"--api-url", service.url(), "--json", "logs", "sync"}, {.env = environment});
  // Either way of stopping is accepted, so the exact status is left open.
  EXPECT_NE(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(uploads().empty());

  // With the keychain off (as the desktop app runs us) those sessions are only held.
  auto held = sync({}, {{"VELMORA_TOKEN", ""}});
  EXPECT_EQ(held["skipped_no_token"], nlohmann::json::parse(R"([{"sessions":1,"workspace":"default"}])"));
  EXPECT_EQ(held["sessions"][0]["status"], "skipped_no_token");
}

TEST_F(SyncRun, ColoniesGoUpOldestFirstWithinMaxSessions) {
  const auto hivemoor = home / ".local/share/hivemoor";
  write_text(hivemoor / "sessions.json", R"({"sessions":{"c1":{"repo":"acme/site"},"c2":{"repo":"acme/site"}}})");
  const auto now = fs::file_time_type::clock::now();
  // Ages are in seconds before now. By age the order is old, mid, new, which differs from the
  // order listed and alternates between colonies, so going through one colony at a time would
  // fail.
  const std::pair<std::string, int> transcripts[] = {{"c1/new", 0}, {"c2/old", -300}, {"c1/mid", -200}};
  for (const auto& [name, age] : transcripts) {
    // "c2/old" splits into colony "c2" and session "old".
    const auto colony = name.substr(0, 2);
    const auto file = hivemoor / "sessions" / colony / "transcripts/-workspace" / (name.substr(3) + ".jsonl");
    write_text(file, claude_session(name.substr(3), "/anywhere", "Ship it", "Shipped."));
    // Set after the write, since writing the file would reset its time.
    fs::last_write_time(file, now + std::chrono::seconds(age));
  }
  // Opting in the owner covers its repo "acme/site"; the folder named in the transcripts,
  // "/anywhere", is not opted in.
  allow("hivemoor://acme");

  auto report = sync({"--max-sessions", "1"});
  EXPECT_EQ(report["uploaded"], 1);
  EXPECT_EQ(report["skipped_max_sessions"], nlohmann::json::parse(R"([{"sessions":2,"workspace":null}])"));
  EXPECT_EQ(report["scanned"], 3);
  ASSERT_EQ(uploads().size(), 1u);
  auto body = nlohmann::json::parse(uploads()[0].body);
  EXPECT_EQ(body["path"], "claude_code session old");
  EXPECT_EQ(body["origin_ref"], "c2");
  EXPECT_EQ(body["project"], "site");
  EXPECT_EQ(nlohmann::json::parse(body["body"].get<std::string>())["repo"], "hivemoor://acme/site");

  // With a limit of 0 nothing is sent, yet the session already uploaded is still recognised:
  // unchanged sessions do not use up the limit.
  report = sync({"--max-sessions", "0"});
  EXPECT_EQ(report["unchanged"], 1);
  EXPECT_EQ(report["skipped_max_sessions"][0]["sessions"], 2);
  report = sync();
  EXPECT_EQ(report["uploaded"], 2);
  // Without a limit the remaining two go up, again oldest first: mid before new.
  EXPECT_EQ(nlohmann::json::parse(uploads()[1].body)["path"], "claude_code session mid");
}

}  // namespace
}  // namespace velmora::testing
