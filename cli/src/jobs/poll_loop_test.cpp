/*
 * Runs the poll loop against a scripted service and compares the waits it asks for, without
 * sleeping. Every script ends in a 401, which stops the loop before another wait, so each earlier
 * reply accounts for one recorded wait. The back-off functions are also called directly for counts
 * and poll values that a script could hardly reach.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "jobs/runner.hpp"
#include "support/fake_service.hpp"

namespace velmora::jobs {
namespace {

using testing::FakeService;
using testing::Reply;

// A runner against the fake service whose event lines and waits are recorded; the run
// ends when the scripted service answers 401.
struct Bench {
  FakeService service;
  std::vector<std::string> lines;
  std::vector<std::uint64_t> waits;

  Result<> run(std::vector<Reply> script, std::uint64_t poll) {
    service.on("GET", "/v1/model-jobs/next", std::move(script));
    api::Client client(service.url());
    client.set_token("t");
    // The callbacks write into this Bench, so it must outlive the run; returning true tells the
    // runner that the line was written.
    Runner runner{.client = client, .json = true, .lines = [this](std::string_view l) {
                    lines.emplace_back(l);
                    return true;
                  }};
    return poll_loop(runner, Loop{.once = false, .poll = poll, .sleep = [this](std::uint64_t s) { waits.push_back(s); }});
  }
};

std::vector<Reply> repeated(const Reply& reply, std::size_t times, const Reply& last) {
  std::vector<Reply> script(times, reply);
  script.push_back(last);
  return script;
}

const Reply kEmpty = Reply::json(204, "");
const Reply kBroken = Reply::json(503, "{}");
const Reply kSignedOut = Reply::json(401, "{}");

TEST(PollLoop, IdleWaitsGrowAfterAMinuteUpToThirtySeconds) {
  Bench bench;
  EXPECT_EQ(bench.run(repeated(kEmpty, 16, kSignedOut), 5).error().kind(), CliError::Kind::NotLoggedIn);
  // Twelve waits of 5 seconds make up the minute; the 13th empty poll is the first to double, and
  // the 15th would give 40 but is held at 30.
  const std::vector<std::uint64_t> expected = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 10, 20, 30, 30};
  EXPECT_EQ(bench.waits, expected);
  EXPECT_TRUE(bench.lines.empty());  // neither empty polls nor the 401 write an event
}

TEST(PollLoop, ErrorWaitsDoubleUpToAMinuteAndLeaveTheIdleCountAlone) {
  Bench bench;
  std::vector<Reply> script(12, kEmpty);
  for (int i = 0; i < 5; ++i) script.push_back(kBroken);
  script.push_back(kEmpty);
  script.push_back(kSignedOut);
  EXPECT_FALSE(bench.run(script, 5));
  // The five failures double from the first one on: 10, 20, 40, then 80 and 160 cut to 60. The
  // idle count is still 12 when the next empty poll arrives, which makes that wait 10 and not 5.
  std::vector<std::uint64_t> expected(12, 5);
  expected.insert(expected.end(), {10, 20, 40, 60, 60, 10});  // the 13th empty poll
  EXPECT_EQ(bench.waits, expected);
  ASSERT_EQ(bench.lines.size(), 5u);
  EXPECT_EQ(bench.lines[0], "{\"event\":\"error\",\"message\":\"the job server answered HTTP 503\"}\n");
}

TEST(PollLoop, PollValuesAtTheEdges) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  // Fourteen empty polls go past the point where doubling starts, yet a poll of 100 is already
  // above the idle cap of 30 and stays at 100.
  std::vector<Reply> long_idle(14, kEmpty);
  long_idle.insert(long_idle.end(), {kBroken, kSignedOut});
  std::vector<std::uint64_t> long_idle_waits(14, 100);
  long_idle_waits.push_back(60);  // the error cap does not grow with --poll
  // A poll of 0 is raised to 1 before any wait, hence 1 and then 2. The largest value must
  // saturate when doubled, since wrapping would give a wait below 60.
  const struct {
    std::uint64_t poll;
    std::vector<Reply> script;
    std::vector<std::uint64_t> waits;
  } cases[] = {
      {0, {kEmpty, kBroken, kSignedOut}, {1, 2}},
      {100, long_idle, long_idle_waits},
      {kMax, {kEmpty, kEmpty, kBroken, kSignedOut}, {kMax, kMax, 60}},
  };
  for (const auto& c : cases) {
    Bench bench;
    // The result is dropped because the waits are what is compared here.
    bench.run(c.script, c.poll);
    EXPECT_EQ(bench.waits, c.waits) << c.poll;
  }
}

TEST(PollLoop, BackOffRules) {
  EXPECT_EQ(idle_wait(1, 13), 2u);
  // Five doublings give 32, cut to 30.
  EXPECT_EQ(idle_wait(1, 17), 30u);
  // The largest count must not shift by more than 16 places.
  EXPECT_EQ(idle_wait(40, 4'294'967'295u), 40u);
  EXPECT_EQ(idle_wait(std::numeric_limits<std::uint64_t>::max(), 30), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(error_wait(1, 1), 2u);
  EXPECT_EQ(error_wait(1, 6), 60u);
  EXPECT_EQ(error_wait(std::numeric_limits<std::uint64_t>::max(), 1), 60u);
}

}  // namespace
}  // namespace velmora::jobs
