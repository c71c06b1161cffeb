// A stop signal while a sync reads a workspace's token from a keyring that never answers (its
// daemon held still, as a hung one is): the run ends at once, by the signal, sends nothing
// more, and keeps in the ledger the session the service had already confirmed.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logs/sync/ledger.hpp"
#include "support/background.hpp"
#include "support/secret_service.hpp"
#include "sync_home.hpp"

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

// Whether one of process `pid`'s threads is named `name`. GLib talks D-Bus on a thread it
// names "gdbus", which the program starts only when it first reaches the keyring.
bool has_thread(pid_t pid, const std::string& name) {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) return true;
  }
  return false;
}

struct Stop {
  const char* name;
  std::vector<int> signals;  // sent one right after the other
};
void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

class KeyringStalledSync : public SyncHome, public ::testing::WithParamInterface<Stop> {};

TEST_P(KeyringStalledSync, AStopSignalDuringTheTokenReadEndsTheRunByItAtOnce) {
  VELMORA_NEED_KEYRING_TO_STALL();
  add_claude("s-alpha", app);   // listed first: its workspace's token is in the environment
  add_codex("s-beta", other);   // then this one, whose workspace's token is read from the keyring
  allow(app);
  allow(other);
  ASSERT_EQ(velmora({"logs", "workspace", app.string(), "alpha"}).status, 0);
  ASSERT_EQ(velmora({"logs", "workspace", other.string(), "beta"}).status, 0);
  auto environment = env({{"VELMORA_TOKEN_ALPHA", "tok-alpha"}});
  environment.erase("VELMORA_NO_KEYCHAIN");
  environment.erase("VELMORA_TOKEN");
  environment.merge(bus_env());

  StalledKeyring stalled;
  ASSERT_TRUE(stalled.stalled());
  Background run(VELMORA_BIN, {"--api-url", service.url(), "--json", "logs", "sync"}, environment);
  const auto patience = std::chrono::steady_clock::now() + 60s;
  while (!(uploads().size() == 1 && has_thread(run.pid(), "gdbus")) && std::chrono::steady_clock::now() < patience) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(uploads().size(), 1u) << run.errors();
  ASSERT_TRUE(has_thread(run.pid(), "gdbus")) << "the run never reached the keyring";
  const std::size_t sent_before = service.requests().size();

  const auto signalled = std::chrono::steady_clock::now();
  for (const int signal : GetParam().signals) ::kill(run.pid(), signal);
  const std::optional<int> status = run.wait_for(30s);
  const auto took = std::chrono::steady_clock::now() - signalled;
  stalled.resume();
  ASSERT_TRUE(status) << "the run still waits on the keyring";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "wait status " << *status << "; " << run.errors();
  EXPECT_TRUE(std::ranges::find(GetParam().signals, WTERMSIG(*status)) != GetParam().signals.end())
      << "ended by " << WTERMSIG(*status);
  // Well within a second on an idle machine; the bound leaves a loaded one room and still
  // lies far below the 25 s the keyring's own calls wait before they time out.
  EXPECT_LT(took, 10s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";

  EXPECT_EQ(service.requests().size(), sent_before) << "something was sent after the signal";
  EXPECT_EQ(uploads().at(0).header("Authorization"), "Bearer tok-alpha");
  const auto entries = logs::parse_ledger(read_text(ledger).value_or(""));
  ASSERT_TRUE(entries) << "no ledger after the signal";
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->front().destination, "alpha");
}

INSTANTIATE_TEST_SUITE_P(StopSignals, KeyringStalledSync,
                         ::testing::Values(Stop{"SIGINT", {SIGINT}}, Stop{"SIGTERM", {SIGTERM}},
                                           Stop{"SIGHUP", {SIGHUP}},
                                           Stop{"SIGINT_twice_then_SIGTERM", {SIGINT, SIGINT, SIGTERM}}),
                         [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::testing
