/*
 * Runs drain(), feed() and StopSwitch against real shell children. The cases cover reading two
 * outputs on one thread, stopping a blocked reader and writer, and writing to a child that has
 * exited. Each child is reaped at the end of its case, after its state has been checked.
 */
#include "velmora_proc/drain.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

#include "velmora_proc/child.hpp"

namespace velmora::proc {
namespace {

Child startShell(const std::string& script, bool input = false) {
  auto child = start({.argv = {"/bin/sh", "-c", script},
                      .environment = {"PATH=/usr/bin:/bin"},
                      .input_pipe = input,
                      .error_pipe = true});
  EXPECT_TRUE(child);
  return std::move(*child);
}

TEST(Drain, ReadsBothOutputsToTheirEndOnOneThread) {
  // 300000 bytes are more than a pipe holds by default, so the child can finish only while drain()
  // keeps reading.
  auto child = startShell("for i in 1 2 3; do echo out$i; echo err$i >&2; done; head -c 300000 /dev/zero");
  std::string out, err;
  Stream streams[] = {{child.output.get(), [&](std::string_view c) { out += c; }},
                      {child.error.get(), [&](std::string_view c) { err += c; }}};
  EXPECT_EQ(drain(streams, -1), DrainEnd::Complete);
  EXPECT_EQ(out.substr(0, 15), "out1\nout2\nout3\n");
  // The three lines of five bytes make the 15.
  EXPECT_EQ(out.size(), 15u + 300000u);
  EXPECT_EQ(err, "err1\nerr2\nerr3\n");
  EXPECT_EQ(exit_code(reap(child.pid)), 0);
}

TEST(Drain, APulledSwitchEndsADrainAndAFeedThatWouldWaitForever) {
  // exec lets sleep take over the shell's pid; it never reads its input, so the 1 MiB feed fills
  // the pipe and waits.
  auto child = startShell("echo ready; exec sleep 1000", true);
  auto stop = StopSwitch::make();
  ASSERT_TRUE(stop);
  std::atomic<bool> read_something = false;
  Stream stream{child.output.get(), [&](std::string_view) { read_something = true; }};
  DrainEnd drained = DrainEnd::Complete;
  bool fed = true;
  std::thread reader([&] { drained = drain(std::span(&stream, 1), stop->watch_fd()); });
  std::thread writer([&] { fed = feed(child.input.get(), std::string(1 << 20, 'x'), stop->watch_fd()); });
  while (!read_something) std::this_thread::yield();
  // The output seen above proves that the reader had got into drain() before the switch is pulled.
  EXPECT_EQ(look(child.pid), State::Running);
  stop->pull();
  stop->pull();  // idempotent
  reader.join();
  writer.join();
  EXPECT_EQ(drained, DrainEnd::Stopped);
  EXPECT_FALSE(fed);
  EXPECT_TRUE(stop->pulled());
  kill_group(child.pid, SIGKILL);
  ASSERT_TRUE(await_end(child.pid));
  EXPECT_EQ(look(child.pid), State::Ended);  // still unreaped
  // SIGKILL ended it, so there is no exit code.
  EXPECT_EQ(exit_code(reap(child.pid)), -1);
}

TEST(Drain, AFeedToAReaderThatLeftIsFalseNotSigpipe) {
  // This test process keeps SIGPIPE at its default, as a host program may.
  auto child = startShell("exit 0", true);
  // Once the child has ended, no read end is open; before that, a write could still land in the
  // pipe's buffer.
  ASSERT_TRUE(await_end(child.pid));
  EXPECT_FALSE(feed(child.input.get(), std::string(1 << 20, 'x'), -1));
  EXPECT_TRUE(feed(child.input.get(), "", -1));
  reap(child.pid);

  auto echo = startShell("cat", true);
  std::string out;
  // Without a reader alongside, cat would block on its full output, stop reading, and leave feed()
  // waiting.
  std::thread reader([&] {
    Stream stream{echo.output.get(), [&](std::string_view c) { out += c; }};
    drain(std::span(&stream, 1), -1);
  });
  EXPECT_TRUE(feed(echo.input.get(), std::string(1 << 20, 'y'), -1));
  // This gives cat its end of input; with the pipe open, cat would not exit and the join would not
  // return.
  echo.input.reset();
  reader.join();
  EXPECT_EQ(out, std::string(1 << 20, 'y'));
  reap(echo.pid);
}

}  // namespace
}  // namespace velmora::proc
