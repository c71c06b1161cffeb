/*
 * Runs real shell scripts through capture and checks the status, output and environment of
 * children that end, and the error for those that cannot start, write too much or overrun.
 */
#include "velmora_proc/capture.hpp"

#include <gtest/gtest.h>

namespace velmora::proc {
namespace {

Capture shellCapture(const std::string& script) {
  return {.argv = {"/bin/sh", "-c", script}, .environment = {"PATH=/usr/bin:/bin", "SEEN=yes"}};
}

TEST(Capture, CollectsOutputStatusAndOnlyTheGivenEnvironment) {
  // HOME is not in the given environment, so the shell falls back to "no home"; an inherited one
  // would show here.
  auto exit = capture(shellCapture("echo \"$SEEN\"; echo \"${HOME:-no home}\"; exit 3"));
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->status, 3);
  EXPECT_EQ(exit->output, "yes\nno home\n");
}

TEST(Capture, ReportsWhatWentWrong) {
  EXPECT_EQ(capture({.argv = {"velmora-no-such-program"}}).error(), CaptureError::NotStarted);

  // 300000 bytes against a limit of 100000.
  auto big = shellCapture("head -c 300000 /dev/zero");
  big.output_limit = 100000;
  EXPECT_EQ(capture(big).error(), CaptureError::OutputTooLarge);

  auto slow = shellCapture("sleep 5 & wait");
  slow.deadline = std::chrono::milliseconds(200);
  EXPECT_EQ(capture(slow).error(), CaptureError::TimedOut);

  // A grandchild that keeps the pipe open cannot hold the caller past the deadline.
  auto lingering = shellCapture("(sleep 5; echo late) & echo early");
  // Shorter than the default 2000 ms grace of `run`, so the deadline ends the wait.
  lingering.deadline = std::chrono::milliseconds(300);
  EXPECT_EQ(capture(lingering).error(), CaptureError::TimedOut);

  auto killed = shellCapture("kill -9 $$");
  ASSERT_TRUE(capture(killed));
  EXPECT_EQ(capture(killed)->status, -1);
}

}  // namespace
}  // namespace velmora::proc
