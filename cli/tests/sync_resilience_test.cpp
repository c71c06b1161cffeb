// A sync run that meets a failing service or is killed loses nothing: what did not go up
// is not in the ledger and goes up on the next run.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "logs/sync/ledger.hpp"
#include "held_uploads.hpp"

namespace velmora::testing {
namespace {

// These tests share one scripted service and one ledger on disk. Within a test the ledger outlives
// each run, so a second sync() decides what to send from what the first one left. Calling
// service.on again for a route replaces its earlier answer, which is how a test lets the service
// recover.
class SyncResilience : public HeldUploads {};

TEST_F(SyncResilience, BusyServiceIsRetriedWithinTheRun) {
  add_claude("c-app", app);
  allow(app);
  // The replies are used in order, so the first attempt gets the 503 and the retry gets the 200.
  service.on("POST", "/v1/pages/sources",
             std::vector<Reply>{Reply::json(503, R"({"error":"busy"})"), Reply::json(200, R"({"id":"src_9","created":true})")});
  const auto report = sync();
  EXPECT_EQ(report["uploaded"], 1);
  // Two requests for one session: the refused attempt and the retry. The report counts sessions,
  // not requests, so it still says 1.
  EXPECT_EQ(uploads().size(), 2u);
  EXPECT_EQ(ledger_json()["entries"][0]["source_id"], "src_9");
}

TEST_F(SyncResilience, PermanentFailurePrintsTheReportExitsOneAndIsRetriedNextRun) {
  add_claude("c-app", app);
  add_codex("x-app", app);
  allow(app);
  int calls = 0;
  service.on("POST", "/v1/pages/sources", [&](const Recorded& request) {
    ++calls;
    // The path in the body is what tells the two sessions apart. The Claude one gets a 500 on
    // every attempt, so retrying within the run cannot rescue it.
    const bool claude = nlohmann::json::parse(request.body)["path"] == "claude_code session c-app";
    return claude ? Reply::json(500, R"({"error":"storage is down"})") : Reply::json(200, R"({"id":"src_x","created":true})");
  });

  const auto result = velmora({"logs", "sync"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("failed: storage is down"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("1 uploaded, 0 already in the ledger, 0 skipped: repo not opted in, 1 failed (will retry next run)"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.err,
            "error: 1 session(s) failed to upload; the rest were synced, and the failed ones go again on the next run\n");
  // Only the Codex session is recorded. The absence of the other entry is what makes the next run
  // send it again.
  ASSERT_EQ(ledger_json()["entries"].size(), 1u);
  EXPECT_EQ(ledger_json()["entries"][0]["path"], codex_file("x-app").string());

  // The same failure seen through the JSON report. The last argument is the exit status expected
  // of this run.
  const auto json = sync({}, {}, 1);
  EXPECT_EQ(json["failed"], 1);
  EXPECT_EQ(json["failures"][0]["session_id"], "c-app");
  EXPECT_EQ(json["failures"][0]["reason"], "storage is down");

  // Now both sessions would be accepted, but only the Claude one goes up; the Codex one counts as
  // unchanged through its entry from the first run.
  service.on("POST", "/v1/pages/sources", Reply::json(200, R"({"id":"src_y","created":true})"));
  const auto healed = sync();
  EXPECT_EQ(healed["uploaded"], 1);
  EXPECT_EQ(healed["unchanged"], 1);
  EXPECT_EQ(ledger_json()["entries"].size(), 2u);
}

TEST_F(SyncResilience, FailedNoteKeepsTheSessionOutOfTheLedger) {
  add_claude("c-app", app);
  allow(app);
  service.on("POST", "/v1/notes", Reply::json(400, R"({"error":"slug taken"})"));
  const auto report = sync();
  // The upload itself succeeded and is counted, but a session is recorded only once its note has
  // gone through too.
  EXPECT_EQ(report["uploaded"], 1);
  EXPECT_EQ(report["sessions"][0]["note"]["status"], "failed");
  EXPECT_EQ(report["sessions"][0]["note"]["error"], "slug taken");
  // The only session was kept out, so the ledger file is not even created.
  EXPECT_FALSE(std::filesystem::exists(ledger));

  service.on("POST", "/v1/notes", Reply::json(200, R"({"id":"n","url":"u","unchanged":true})"));
  const auto retried = sync();
  EXPECT_EQ(retried["notes"], nlohmann::json({{"unchanged", 1}}));
  EXPECT_EQ(ledger_json()["entries"].size(), 1u);
}

// The stop at 55 lies between the ledger write at 50 and the end at 60. By then 54 uploads are
// confirmed but only 50 recorded, so the next run sends 10 sessions, not 6: four go up a second
// time, and none is lost.
TEST_F(SyncResilience, KillInTheMiddleLosesNothing) {
  constexpr int kSessions = 60;
  constexpr int kStopAt = 55;
  for (int i = 0; i < kSessions; ++i) add_claude(fmt::format("s{:02}", i), app);
  allow(app);

  service.on("POST", "/v1/pages/sources", [&](const Recorded&) {
    // The comparison must be for equality: the counter keeps rising through the second run, which
    // therefore never reaches the hold.
    if (++seen == kStopAt) hold();
    return Reply::json(200, fmt::format(R"({{"id":"src_{}","created":true}})", seen.load()));
  });
  signal_at_upload(kStopAt, SIGKILL);
  ASSERT_EQ(seen.load(), kStopAt);

  // The ledger was written after 50 uploads and holds exactly sessions that went up.
  const auto entries = logs::parse_ledger(read_text(ledger).value_or(""));
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 50u);

  const auto rest = sync();
  EXPECT_EQ(rest["unchanged"], 50);
  EXPECT_EQ(rest["uploaded"], kSessions - 50);
  EXPECT_EQ(ledger_json()["entries"].size(), static_cast<std::size_t>(kSessions));
}

// Cancel Sync (SIGTERM) or Ctrl-C (SIGINT) while an upload waits for its answer: the run
// starts no further upload, keeps in the ledger exactly the sessions the service confirmed,
// reports them, and ends by that signal, as its parent expects; the next run sends only the rest.
class SyncStopped : public SyncResilience, public ::testing::WithParamInterface<int> {};

// Of 12 sessions, uploads 1 to 6 are confirmed and the 7th is held when the signal arrives. The
// ledger and the report must both name exactly those six, and the next run must send the other
// six.
TEST_P(SyncStopped, KeepsWhatTheServiceConfirmedAndEndsByTheSignal) {
  constexpr int kSessions = 12;
  constexpr int kHeld = 7;
  for (int i = 0; i < kSessions; ++i) add_claude(fmt::format("s{:02}", i), app);
  allow(app);

  // Guards the list, which the service's handler fills and the test body reads.
  std::mutex mutex;
  std::vector<std::string> confirmed;  // session ids, in the order answered
  service.on("POST", "/v1/pages/sources", [&](const Recorded& request) {
    const std::string path = nlohmann::json::parse(request.body)["path"];
    if (++seen == kHeld) {
      hold();
      // A 503 is normally retried within the run, so the counter staying at 7 also shows that the
      // signal stops retries.
      return Reply::json(503, R"({"error":"too late"})");  // never confirmed
    }
    std::lock_guard lock(mutex);
    // The id is what follows the last space: "claude_code session s03" gives "s03".
    confirmed.push_back(path.substr(path.rfind(' ') + 1));
    return Reply::json(200, fmt::format(R"({{"id":"src_{}","created":true}})", seen.load()));
  });

  const auto output = home / "stopped-run.out";
  const int status = signal_at_upload(kHeld, GetParam(), output.string());
  ASSERT_EQ(seen.load(), kHeld) << "the run started another upload after the signal";
  // WIFSIGNALED holds only for a process that a signal ended, so exiting with a status such as 143
  // would not pass.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << "wait status " << status;

  std::set<std::string> expected;
  {
    std::lock_guard lock(mutex);
    for (const auto& id : confirmed) expected.insert(claude_file(id).string());
  }
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kHeld - 1));
  const auto entries = logs::parse_ledger(read_text(ledger).value_or(""));
  ASSERT_TRUE(entries) << "no ledger after the signal";
  std::set<std::string> kept;
  for (const auto& entry : *entries) kept.insert(entry.path);
  EXPECT_EQ(kept, expected);

  // What the stopped run did, as its report says: the confirmed sessions went up.
  const std::string printed = read_text(output).value_or("");
  // Only the first line is parsed, as other output may follow the JSON. With exceptions off,
  // malformed text gives a discarded value, which the next check rejects and prints.
  const auto stopped = nlohmann::json::parse(printed.substr(0, printed.find('\n')), nullptr, false);
  ASSERT_TRUE(stopped.is_object()) << printed;
  EXPECT_EQ(stopped["uploaded"], kHeld - 1);
  std::set<std::string> reported;
  for (const auto& row : stopped["sessions"]) {
    if (row["status"] == "uploaded") reported.insert(row["file"].get<std::string>());
  }
  EXPECT_EQ(reported, expected);

  // The list also holds the stopped run's uploads, so the check for repeats starts after them.
  const std::size_t before = uploads().size();
  const auto rest = sync();
  EXPECT_EQ(rest["unchanged"], kHeld - 1);
  EXPECT_EQ(rest["uploaded"], kSessions - (kHeld - 1));
  const auto all = uploads();
  for (std::size_t i = before; i < all.size(); ++i) {
    const std::string path = nlohmann::json::parse(all[i].body)["path"];
    EXPECT_FALSE(expected.contains(claude_file(path.substr(path.rfind(' ') + 1)).string())) << path << " sent twice";
  }
}

// sigabbrev_np gives "TERM" and "INT", which are valid in test names, unlike punctuation.
INSTANTIATE_TEST_SUITE_P(TerminationSignals, SyncStopped, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(SyncResilience, AHugeStringOutsideTurnTextsIsClippedAndTheSessionUploads) {
  // Too large to redact whole: unclipped, the session would fail on every run.
  const std::string huge_path = "/" + std::string(1100000, 'p');
  // The long path sits in a tool call's input, not in the text of a turn.
  write_text(claude_file("c-huge"), claude_tool_session("c-huge", app.string(), "Read", {{"file_path", huge_path}}));
  allow(app);
  const auto report = sync();
  EXPECT_EQ(report["uploaded"], 1);
  EXPECT_EQ(report["failed"], 0);
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_LT(uploads()[0].body.size(), 400000u);
  EXPECT_NE(uploads()[0].body.find("bytes omitted"), std::string::npos);
}

TEST(SyncGoneFolder, ARemovedCurrentFolderWithARelativeHomeEndsCleanly) {
  TempTree gone;
  std::filesystem::create_directories(gone / "cwd");
  // The shell leaves the folder it stands in, removed, to the program it becomes.
  const std::string script = "cd \"$1\" && rmdir \"$1\" && exec \"$2\" logs sync --dry-run";
  for (const char* home : {"relative-home", "."}) {
    // After -c and the script, "sh" fills $0, so the folder is $1 and the program $2. Because of
    // exec, the status is the program's own.
    const auto ran = run_program("/bin/sh", {"-c", script, "sh", (gone / "cwd").string(), VELMORA_BIN},
                                 {.env = {{"HOME", home}, {"PATH", "/usr/bin:/bin"}, {"VELMORA_NO_KEYCHAIN", "1"}}});
    EXPECT_EQ(ran.status, 0) << home << ": " << ran.err;
    EXPECT_EQ(ran.err, "") << home;
    // The script removed the folder, and the next round's cd needs it again.
    std::filesystem::create_directories(gone / "cwd");
  }
}

}  // namespace
}  // namespace velmora::testing
