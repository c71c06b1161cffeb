/*
 * Runs real shell children through execute and checks output, failure words, and that processes,
 * threads and descriptors are gone afterwards. The scripts are chosen so that a missed kill shows
 * up as a long sleep or a process that is still there. The leak counts read /proc, so they need
 * Linux.
 */
#include "jobs/execute.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/background.hpp"
#include "support/temp_tree.hpp"

namespace velmora::jobs {
namespace {

using namespace std::chrono_literals;

// The environment is just PATH, so the caller's own variables cannot change a script's behaviour.
proc::Launch shell(const std::string& script) {
  proc::Launch launch;
  launch.program = "/bin/sh";
  launch.argv = {"/bin/sh", "-c", script};
  launch.environment = {"PATH=/usr/bin:/bin"};
  return launch;
}

// On /proc/self/fd the iterator's own descriptor is counted as well, but equally in each count, so
// comparing two counts still works.
std::size_t entries(const char* folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// The 8388608 bytes fill the job cap exactly and must still pass. The megabyte of input goes to a
// child that never reads it, which must neither hang the run nor fail it. A nonzero exit and a
// death by signal both come back as finished without success.
TEST(Execute, CollectsBothOutputsAndTheExitState) {
  const struct {
    std::string script;
    std::optional<std::string> input;
    std::size_t cap;
    std::size_t out_size;
    std::size_t err_size;
    bool success;
  } cases[] = {
      {"cat", std::string("prompt text"), kJobOutputCap, 11, 0, true},
      {"cat", std::nullopt, kJobOutputCap, 0, 0, true},  // the null device ends at once
      {"head -c 8388608 /dev/zero", std::nullopt, kJobOutputCap, 8388608, 0, true},
      {"head -c 102400 /dev/zero >&2", std::nullopt, kJobOutputCap, 0, 65536, true},
      {"exit 0", std::string(1 << 20, 'x'), kJobOutputCap, 0, 0, true},  // never reads its input
      {"echo answer; exit 1", std::nullopt, kProbeOutputCap, 7, 0, false},
      {"kill -9 $$", std::nullopt, kProbeOutputCap, 0, 0, false},
  };
  for (const auto& c : cases) {
    auto finished = execute(shell(c.script), c.input, 10s, c.cap);
    ASSERT_TRUE(finished) << c.script;
    EXPECT_EQ(finished->stdout_bytes.size(), c.out_size) << c.script;
    // Standard error keeps whole chunks while they fit: never more than 64 KiB.
    EXPECT_LE(finished->stderr_bytes.size(), c.err_size) << c.script;
    // With 65536 expected, anything from 57344 bytes up is accepted, which leaves room for one
    // chunk that did not fit.
    EXPECT_GE(finished->stderr_bytes.size() + 8192, c.err_size) << c.script;
    EXPECT_EQ(finished->success, c.success) << c.script;
  }
  // The length is given because a string built from the bare literal would end at the zero byte.
  EXPECT_EQ(execute(shell("cat"), std::string("a\0b", 3), 10s, kJobOutputCap)->stdout_bytes, std::string("a\0b", 3));
}

TEST(Execute, ReportsWhyThereIsNoResult) {
  // These are 9 MiB against a cap of 8 MiB.
  EXPECT_EQ(execute(shell("head -c 9437184 /dev/zero"), std::nullopt, 10s, kJobOutputCap).error(),
            ExecFailure::OutputTooLarge);
  proc::Launch missing;
  missing.program = "/nonexistent/agent";
  missing.argv = {"agent"};
  EXPECT_EQ(execute(missing, std::nullopt, 10s, kJobOutputCap).error(), ExecFailure::CouldNotRun);

  const auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(execute(shell("sleep 5"), std::nullopt, 1s, kJobOutputCap).error(), ExecFailure::TimedOut);
  // The limit lies below the child's 5 seconds of sleep, so waiting for it to end by itself would
  // fail the test.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, 3s);
}

TEST(Execute, TheDeadlineAndAStopTakeTheWholeProcessGroup) {
  for (bool by_stop : {false, true}) {
    testing::TempTree tree;
    const auto pid_file = tree / "grandchild";
    auto launch = shell("sleep 1000 & echo $! > '" + pid_file.string() + "'; sleep 1000");
    // Asks for the stop only once the pid is written, so the grandchild surely exists by then. The
    // 100 second deadline of that round leaves the stop as the reason for the end.
    auto stop = [&] { return by_stop && !testing::read_text(pid_file).value_or("").empty(); };
    auto result = execute(launch, std::nullopt, by_stop ? 100s : 1s, kJobOutputCap, stop);
    EXPECT_EQ(result.error(), by_stop ? ExecFailure::Stopped : ExecFailure::TimedOut);
    ASSERT_TRUE(testing::wait_for_file(pid_file, 1s));
    const pid_t grandchild = std::stoi(*testing::read_text(pid_file));
    EXPECT_TRUE(testing::wait_until_gone(grandchild, 5s)) << by_stop;
  }
}

TEST(Execute, AHelperThreadThatCannotStartEndsInCouldNotRun) {
  testing::TempTree tree;
  const auto pid_file = tree / "child";
  // Refuses the first, second and third thread in turn. Each refusal must end the run, because the
  // child would otherwise sleep past the 100 second deadline.
  for (int refused_at = 0; refused_at < 3; ++refused_at) {
    // A pid left from the round before would be taken for this round's child.
    std::filesystem::remove(pid_file);
    int started = 0;
    proc::ThreadStarter refusing = [&](std::thread& thread, std::function<void()> body) {
      if (started++ == refused_at) return false;
      thread = std::thread(std::move(body));
      return true;
    };
    auto result = execute(shell("echo $$ > '" + pid_file.string() + "'; exec sleep 1000"), std::string("in"), 100s,
                          kJobOutputCap, {}, refusing);
    EXPECT_EQ(result.error(), ExecFailure::CouldNotRun) << refused_at;
    // The child may have been ended before it wrote its pid, so a missing or empty file is
    // accepted.
    if (auto pid = testing::read_text(pid_file); pid && !pid->empty()) {
      EXPECT_TRUE(testing::wait_until_gone(std::stoi(*pid), 5s));
    }
  }
}

TEST(Execute, TheTimeoutIsAtLeastASecondAndSaturatesInsteadOfWrapping) {
  EXPECT_EQ(job_timeout(0), 1s);
  EXPECT_EQ(job_timeout(300), 300s);
  // The values are one above the limit, 2^63, which is negative as a signed count, and the largest
  // value, which would turn into -1.
  for (std::uint64_t huge : {std::uint64_t{1'000'000'001}, std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
    EXPECT_EQ(job_timeout(huge), kLongestTimeout) << huge;
  }
}

TEST(Execute, NoDescriptorOrThreadOutlivesItsRun) {
  auto run_once = [] { return execute(shell("echo ok"), std::string("input"), 10s, kJobOutputCap); };
  ASSERT_TRUE(run_once());  // warm up whatever the library opens once
  const std::size_t fds = entries("/proc/self/fd");
  const std::size_t threads = entries("/proc/self/task");
  // Many runs make even an occasional leak visible in the two counts.
  for (int i = 0; i < 200; ++i) {
    auto finished = run_once();
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->stdout_bytes, "ok\n");
  }
  EXPECT_EQ(entries("/proc/self/fd"), fds);
  EXPECT_EQ(entries("/proc/self/task"), threads);
}

}  // namespace
}  // namespace velmora::jobs
