/*
 * Checks that run() returns soon after the child's exit even though a process it left behind still
 * holds the output pipe.
 */
#include "velmora_proc/run.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include "support/background.hpp"
#include "support/temp_tree.hpp"

namespace velmora::proc {
namespace {

using namespace std::chrono_literals;

TEST(Run, AChildThatLeftSomethingHoldingItsOutputEndsAfterTheGrace) {
  testing::TempTree tree;
  const auto pid_file = tree / "grandchild";
  // The grandchild leaves the process group, so the group kill cannot reach it.
  proc::Run request;
  // $0 is the pid file's path in both shells; exec keeps the pid that $$ wrote there.
  request.launch = {.argv = {"/bin/sh", "-c", "setsid sh -c 'echo $$ > \"$0\"; exec sleep 30' \"$0\" & echo answer",
                             pid_file.string()},
                    .environment = {"PATH=/usr/bin:/bin"},
                    .error_pipe = true};
  // Deadline and sleep both lie far above the 5s bound below, so only the grace can explain an
  // earlier return.
  request.deadline = 100s;
  request.grace = 300ms;
  const auto begun = std::chrono::steady_clock::now();
  auto ended = run(std::move(request));
  const auto took = std::chrono::steady_clock::now() - begun;
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->output, "answer\n");
  EXPECT_TRUE(ended->exited_zero());
  EXPECT_LT(took, 5s);
  // run() may return before the grandchild has written its pid.
  ASSERT_TRUE(testing::wait_for_file(pid_file, 5s));
  ::kill(std::stoi(*testing::read_text(pid_file)), SIGKILL);
}

}  // namespace
}  // namespace velmora::proc
