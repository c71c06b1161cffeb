// One sync at a time per ledger: a second run beside a running one sends nothing and says
// why, a dry run goes on beside it, and a run started by a program that looks after it ends
// when that program does, however it ends.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include <velmora_token_vars/token_vars.hpp>

#include "held_uploads.hpp"
#include "logs/sync/ledger.hpp"
#include "support/background.hpp"

namespace velmora::testing {
namespace {

constexpr int kSessions = 12;
constexpr int kHeld = 5;  // the upload the first run waits on

class SyncOneAtATime : public HeldUploads {
 protected:
  void SetUp() override {
    HeldUploads::SetUp();
    for (int i = 0; i < kSessions; ++i) add_claude(fmt::format("s{:02}", i), app);
    allow(app);
    service.on("POST", "/v1/pages/sources", [this](const Recorded&) {
      const int n = ++seen;
      if (n == kHeld) hold();
      return Reply::json(200, fmt::format(R"({{"id":"src_{}","created":true}})", n));
    });
  }

  // The session ids of every upload so far, each as often as it was sent.
  std::multiset<std::string> sent() const {
    std::multiset<std::string> ids;
    for (const auto& upload : uploads()) {
      const std::string path = nlohmann::json::parse(upload.body)["path"];
      ids.insert(path.substr(path.rfind(' ') + 1));
    }
    return ids;
  }
};

TEST_F(SyncOneAtATime, ASecondRunBesideARunningOneSendsNothingAndEndsWithItsOwnStatus) {
  const pid_t first = spawn_velmora({"--api-url", service.url(), "--json", "logs", "sync"}, env());
  ASSERT_GT(first, 0);
  ASSERT_TRUE(wait_for_uploads(kHeld));

  const auto second = velmora({"--json", "logs", "sync"});
  EXPECT_EQ(second.status, velmora_token_vars::kAnotherSyncStatus);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err,
            "{\"error\":\"another sync is running — let it finish, then run `velmora logs sync` again\"}\n");
  const auto text = velmora({"logs", "sync"});
  EXPECT_EQ(text.status, velmora_token_vars::kAnotherSyncStatus);
  EXPECT_EQ(text.err, "error: another sync is running — let it finish, then run `velmora logs sync` again\n");
  EXPECT_EQ(seen.load(), kHeld) << "the refused runs sent something";

  release();
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;

  // Each session went up once, and the ledger holds them all.
  const auto ids = sent();
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kSessions));
  for (const auto& id : ids) EXPECT_EQ(ids.count(id), 1u) << id << " sent twice";
  const auto entries = logs::parse_ledger(read_text(ledger).value_or(""));
  ASSERT_TRUE(entries);
  std::set<std::string> kept;
  for (const auto& entry : *entries) kept.insert(entry.path);
  EXPECT_EQ(kept.size(), static_cast<std::size_t>(kSessions));
  for (int i = 0; i < kSessions; ++i) EXPECT_TRUE(kept.contains(claude_file(fmt::format("s{:02}", i)).string())) << i;

  // The lock went with the run: the next one goes ahead, and finds nothing left to send.
  const auto next = sync();
  EXPECT_EQ(next["unchanged"], kSessions);
  EXPECT_EQ(uploads().size(), static_cast<std::size_t>(kSessions));
}

TEST_F(SyncOneAtATime, ADryRunBesideARunningSyncGoesAheadAndSendsNothing) {
  const pid_t first = spawn_velmora({"--api-url", service.url(), "--json", "logs", "sync"}, env());
  ASSERT_GT(first, 0);
  ASSERT_TRUE(wait_for_uploads(kHeld));

  const auto dry = sync({"--dry-run"});
  EXPECT_EQ(dry["dry_run"], true);
  EXPECT_EQ(dry["sessions"].size(), static_cast<std::size_t>(kSessions));
  for (const auto& row : dry["sessions"]) EXPECT_EQ(row["status"], "would_upload");
  EXPECT_EQ(seen.load(), kHeld);

  release();
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_EQ(uploads().size(), static_cast<std::size_t>(kSessions));
}

// Orphans of the test's children come to the test, so it can see how one ended.
class AdoptOrphans {
 public:
  AdoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~AdoptOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
  AdoptOrphans(const AdoptOrphans&) = delete;
  AdoptOrphans& operator=(const AdoptOrphans&) = delete;
};

// The wait status of child `pid`, or none when it has not ended within a generous deadline.
std::optional<int> wait_for_end(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return status;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// A parent that names itself in the hand-off and is then killed hard, as an app can be: the
// run stops as Cancel Sync stops it, keeping every confirmed upload, and sends nothing more.
TEST_F(SyncOneAtATime, ARunEndsWhenTheParentThatAskedForItIsKilled) {
  const AdoptOrphans adopt;
  std::map<std::string, std::string> environment = env();
  environment["VELMORA_BIN"] = VELMORA_BIN;
  environment["VELMORA_URL"] = service.url();
  Background parent("/bin/sh",
                    {"-c",
                     "VELMORA_PARENT_PID=$$ \"$VELMORA_BIN\" --api-url \"$VELMORA_URL\" --json logs sync "
                     ">/dev/null 2>&1 & echo $!; wait"},
                    environment);
  const auto line = parent.line();
  ASSERT_TRUE(line);
  const pid_t run = std::stoi(*line);
  ASSERT_TRUE(wait_for_uploads(kHeld));

  ::kill(parent.pid(), SIGKILL);
  parent.wait();
  const auto status = wait_for_end(run);
  release();
  ASSERT_TRUE(status) << "the run outlived its parent";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
  EXPECT_EQ(seen.load(), kHeld) << "the run started another upload after its parent ended";
  const auto entries = logs::parse_ledger(read_text(ledger).value_or(""));
  ASSERT_TRUE(entries) << "no ledger after the parent ended";
  EXPECT_EQ(entries->size(), static_cast<std::size_t>(kHeld - 1));
}

// The parent ended before the run could ask to be told: the run ends at once, before it
// reads or sends anything.
TEST_F(SyncOneAtATime, ARunWhoseParentIsAlreadyGoneEndsAtOnce) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);

  const auto ran = velmora({"--json", "logs", "sync"}, {{"VELMORA_PARENT_PID", std::to_string(gone)}});
  EXPECT_EQ(ran.status, 128 + SIGTERM);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(seen.load(), 0);
  EXPECT_FALSE(std::filesystem::exists(ledger));
}

}  // namespace
}  // namespace velmora::testing
