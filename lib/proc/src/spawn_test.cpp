#include "velmora_proc/spawn.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "velmora_proc/capture.hpp"
#include "velmora_proc/unique_fd.hpp"

namespace velmora::proc {
namespace {

// The child reports its own descriptors, whether it leads its process group, and its
// ignored and blocked signal masks. The masks are read by the shell itself: a command it
// started could read them while the shell still blocks every signal around its fork.
constexpr const char* kReport =
    "ls /proc/$$/fd; set -- $(cat /proc/$$/stat); [ \"$5\" = $$ ] && echo leads its group;"
    " while IFS= read -r line; do case \"$line\" in SigBlk:*|SigIgn:*) printf '%s\\n' \"$line\";; esac;"
    " done < /proc/$$/status; true";

TEST(Spawn, TheChildGetsOnlyItsStreamsItsOwnGroupAndNoInheritedSignalState) {
  // Descriptors a library may have left inheritable, and the caller's own signal state.
  UniqueFd stray(::open("/dev/null", O_RDONLY));
  UniqueFd socket(::socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_TRUE(stray && socket);
  struct sigaction ignore{}, old_pipe{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old_pipe);
  sigset_t blocked, old_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &old_mask);

  auto report = capture({.argv = {"/bin/sh", "-c", kReport}, .environment = {"PATH=/usr/bin:/bin"}});

  ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  ::sigaction(SIGPIPE, &old_pipe, nullptr);
  ASSERT_TRUE(report);
  const std::string& out = report->output;
  EXPECT_TRUE(out.starts_with("0\n1\n2\nleads its group\nSigBlk:\t0000000000000000\nSigIgn:\t")) << out;
  // Only SIGPIPE is reset: what the caller's own parent ignores is not ours to change.
  const auto ignored = std::stoull(out.substr(out.rfind('\t') + 1), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << out;
}

TEST(Spawn, ReportsWhyAChildCouldNotStart) {
  EXPECT_EQ(spawn(Spawn{.argv = {"velmora-no-such-program"}}).error(), ENOENT);
  EXPECT_EQ(spawn(Spawn{.argv = {"x"}, .program = "/nonexistent/program"}).error(), ENOENT);
  EXPECT_EQ(spawn(Spawn{}).error(), EINVAL);
  auto started = spawn({"true"}, {});
  ASSERT_TRUE(started);
  int status = 0;
  ASSERT_EQ(::waitpid(*started, &status, 0), *started);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace velmora::proc
