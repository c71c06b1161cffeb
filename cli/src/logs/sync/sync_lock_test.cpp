#include "logs/sync/sync_lock.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

extern char** environ;

namespace velmora::logs {
namespace {

namespace stdfs = std::filesystem;

class SyncLockTest : public ::testing::Test {
 protected:
  velmora::testing::TempDir temp;
  stdfs::path folder = stdfs::path(temp.path) / "config/velmora";
};

TEST_F(SyncLockTest, OneHolderAtATimeAndTheNextOnceItIsGone) {
  auto first = SyncLock::take(folder);
  ASSERT_TRUE(first) << first.error().debug();
  EXPECT_TRUE(stdfs::is_regular_file(folder / "logs-sync.lock"));
  EXPECT_EQ(stdfs::status(folder / "logs-sync.lock").permissions() & stdfs::perms::all,
            stdfs::perms::owner_read | stdfs::perms::owner_write);

  const auto second = SyncLock::take(folder);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().debug(),
            CliError::busy("another sync is running — let it finish, then run `velmora logs sync` again").debug());

  first = std::unexpected(CliError::other("dropped"));
  EXPECT_TRUE(SyncLock::take(folder));
}

// A program started while the lock is held (and left running) must not keep it after us.
TEST_F(SyncLockTest, AProgramStartedMeanwhileDoesNotKeepIt) {
  auto held = SyncLock::take(folder);
  ASSERT_TRUE(held);
  pid_t sleeper = -1;
  const char* argv[] = {"/bin/sleep", "300", nullptr};
  // No file actions: whatever is not closed on exec is inherited.
  ASSERT_EQ(::posix_spawn(&sleeper, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  held = std::unexpected(CliError::other("dropped"));
  // The system lets the spawn return a moment before the new program has closed what it
  // must not keep: the lock comes free then, well before the program ends.
  auto again = SyncLock::take(folder);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!again && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    again = SyncLock::take(folder);
  }
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);
  EXPECT_TRUE(again) << again.error().debug();
}

TEST_F(SyncLockTest, ALinkOrAFolderInItsPlaceIsNotLocked) {
  stdfs::create_directories(folder);
  const stdfs::path elsewhere = stdfs::path(temp.path) / "elsewhere";
  stdfs::create_symlink(elsewhere, folder / "logs-sync.lock");
  const auto linked = SyncLock::take(folder);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().kind(), CliError::Kind::Other);
  EXPECT_TRUE(linked.error().message().starts_with("could not lock " + (folder / "logs-sync.lock").string() + ": "))
      << linked.error().message();
  EXPECT_FALSE(stdfs::exists(elsewhere));

  stdfs::remove(folder / "logs-sync.lock");
  stdfs::create_directory(folder / "logs-sync.lock");
  const auto folderInPlace = SyncLock::take(folder);
  ASSERT_FALSE(folderInPlace);
  EXPECT_EQ(folderInPlace.error().kind(), CliError::Kind::Other);
}

}  // namespace
}  // namespace velmora::logs
