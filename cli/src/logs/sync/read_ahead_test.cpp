#include "logs/sync/read_ahead.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <variant>

namespace velmora::logs {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// Reads that report which file they read, and that wait while their file is held.
class ReadAheadTest : public ::testing::Test {
 protected:
  std::mutex mutex;
  std::set<std::string> held;
  std::atomic<int> reads = 0;

  ReadAhead::ReadFile read_file() {
    return [this](const ListedFile& file) -> ReadAhead::Read {
      const std::string name = file.path.filename().string();
      for (;;) {
        {
          std::lock_guard lock(mutex);
          if (!held.contains(name)) break;
        }
        std::this_thread::yield();
      }
      ++reads;
      // "up…" is a session that goes up (it has a body), "row…" one that only shows in the
      // report; of numbered files the odd are unreadable, so each answer shows whose it is.
      if (name.starts_with("up") || name.starts_with("row")) {
        auto prepared = std::make_unique<Prepared>();
        if (name.starts_with("up")) prepared->body = "{}";
        return Reader::Outcome(std::move(prepared));
      }
      if (!name.empty() && (name.back() - '0') % 2 == 1) return Reader::Outcome(Reader::Unreadable{});
      return Reader::Outcome(Reader::NotSession{});
    };
  }
  void hold(const std::string& name) {
    std::lock_guard lock(mutex);
    held.insert(name);
  }
  void release(const std::string& name) {
    std::lock_guard lock(mutex);
    held.erase(name);
  }
  // Releases every held file when it goes, before the reads that wait on them are joined.
  struct ReleaseAll {
    ReadAheadTest& test;
    ~ReleaseAll() {
      std::lock_guard lock(test.mutex);
      test.held.clear();
    }
  };
  static ListedFile file(const std::string& name) { return ListedFile{Agent::ClaudeCode, name, std::nullopt}; }
  static std::optional<FileStamp> sized(std::uint64_t size) { return FileStamp{size, 1, 0}; }
};

TEST_F(ReadAheadTest, HandsBackEachFilesOwnReadInTheOrderAdded) {
  for (const std::size_t workers : {1u, 4u}) {
    ReadAhead ahead(read_file(), workers);
    for (int n = 0; n < 100; ++n) ahead.add(file(std::to_string(n)), sized(3), std::to_string(n), true);
    for (int n = 0; n < 100; ++n) {
      ASSERT_FALSE(ahead.empty());
      auto pending = ahead.next();
      EXPECT_EQ(pending.key, std::to_string(n));
      ASSERT_TRUE(pending.read);
      const auto outcome = pending.read->get();
      ASSERT_TRUE(outcome.has_value());
      EXPECT_EQ(std::holds_alternative<Reader::Unreadable>(*outcome), n % 2 == 1) << workers << " workers, file " << n;
    }
    EXPECT_TRUE(ahead.empty());
  }
}

TEST_F(ReadAheadTest, OneWorkerReadsEachFileOnlyWhenItsResultIsAskedFor) {
  ReadAhead ahead(read_file(), 1);
  ahead.add(file("0"), sized(3), "0", true);
  ahead.add(file("1"), sized(3), "1", false);
  EXPECT_EQ(reads, 0);
  auto first = ahead.next();
  (void)first.read->get();
  EXPECT_EQ(reads, 1);
  const auto second = ahead.next();
  EXPECT_FALSE(second.read);
  EXPECT_TRUE(std::holds_alternative<Reader::Unreadable>(*ahead.read(second.file)));
  EXPECT_EQ(reads, 2);
}

TEST_F(ReadAheadTest, TheWindowHoldsThirtyTwoFilesPerWorkerAndNoneWithOne) {
  ReadAhead one(read_file(), 1);
  EXPECT_FALSE(one.must_wait(3));
  one.add(file("0"), sized(3), "0", true);
  EXPECT_TRUE(one.must_wait(0));

  ReadAhead two(read_file(), 2);
  for (int i = 0; i < 64; ++i) {
    EXPECT_FALSE(two.must_wait(0)) << i;
    two.add(file(std::to_string(i)), sized(3), "", false);
  }
  EXPECT_TRUE(two.must_wait(0));
  (void)two.next();
  EXPECT_FALSE(two.must_wait(0));
}

TEST_F(ReadAheadTest, FilesReadAheadAreChargedTheirSizeWhileReadThenWhatTheirSessionHolds) {
  hold("up");
  hold("row");
  ReadAhead ahead(read_file(), 4);
  const ReleaseAll release_all{*this};
  const auto add = [&](const std::string& name, std::uint64_t size, bool early) {
    ASSERT_FALSE(ahead.must_wait(early ? size : 0)) << name;
    ahead.add(file(name), sized(size), name, early);
  };
  add("up", 200 * kMiB, true);
  add("2", 500 * kMiB, false);  // read on its turn, so it takes nothing meanwhile
  add("row", 56 * kMiB, true);  // exactly the limit
  EXPECT_TRUE(ahead.must_wait(1));
  EXPECT_FALSE(ahead.must_wait(0));

  // Read but not yet taken: a session that goes up holds what a capped one does at most, one
  // that only shows in the report nothing to speak of.
  release("up");
  release("row");
  // Both reads end soon; the deadline only keeps a fault from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (ahead.must_wait(256 * kMiB - ReadAhead::kReadSessionBytes) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_FALSE(ahead.must_wait(256 * kMiB - ReadAhead::kReadSessionBytes));
  EXPECT_TRUE(ahead.must_wait(256 * kMiB - ReadAhead::kReadSessionBytes + 1));

  // Taken: its charge goes.
  (void)ahead.next();
  EXPECT_FALSE(ahead.must_wait(256 * kMiB));
  EXPECT_TRUE(ahead.must_wait(256 * kMiB + 1));
}

TEST_F(ReadAheadTest, AFileTakenWhileItIsStillReadIsChargedItsSizeUntilItsReadEnds) {
  for (const std::string name : {"up", "row"}) {
    hold(name);
    ReadAhead ahead(read_file(), 4);
    const ReleaseAll release_all{*this};
    ahead.add(file(name), sized(200 * kMiB), name, true);
    ahead.add(file("2"), sized(1), "2", false);
    auto first = ahead.next();
    EXPECT_FALSE(ahead.must_wait(56 * kMiB)) << name;
    EXPECT_TRUE(ahead.must_wait(56 * kMiB + 1)) << name;
    release(name);
    EXPECT_TRUE(first.read->get().has_value());
    EXPECT_FALSE(ahead.must_wait(256 * kMiB)) << name;
    EXPECT_TRUE(ahead.must_wait(256 * kMiB + 1)) << name;
  }
}

TEST_F(ReadAheadTest, AFileOverTheLimitIsStillReadWhenTheQueueIsEmpty) {
  ReadAhead ahead(read_file(), 4);
  const ReleaseAll release_all{*this};
  EXPECT_FALSE(ahead.must_wait(2048 * kMiB));
  hold("huge");  // while it is being read it is charged its whole size
  ahead.add(file("huge"), sized(2048 * kMiB), "huge", true);
  EXPECT_TRUE(ahead.must_wait(0));
  release("huge");
  auto huge = ahead.next();
  ASSERT_TRUE(huge.read);
  EXPECT_TRUE(huge.read->get().has_value());
  EXPECT_TRUE(ahead.empty());
  EXPECT_FALSE(ahead.must_wait(2048 * kMiB));
}

}  // namespace
}  // namespace velmora::logs
