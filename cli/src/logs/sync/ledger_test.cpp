/*
 * Exercises the ledger through real files in a temporary folder that each test gets fresh and that
 * is removed afterwards. The tests cover the exact bytes and mode of a written file, what counts
 * as unusable input, when flush writes or holds back, and failures of the file system. entry() and
 * kOneEntry describe the same record, once as a value and once as file text, so several tests
 * write the one and compare with the other. The last test forks several writers to check that a
 * reader sees whole files.
 */
#include "logs/sync/ledger.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace velmora::logs {
namespace {

namespace fs = std::filesystem;

class LedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / fmt::format("velmora-ledger-{}-{}", ::getpid(), counter_++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "logs-synced.json";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // next read sees the text.
  void write(const std::string& text) const { std::ofstream(file_, std::ios::binary) << text; }
  std::string read() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static inline int counter_ = 0;
  fs::path dir_;
  fs::path file_;
};

LedgerEntry entry(std::string api_url, std::string path, std::string source_id = "src_1") {
  LedgerEntry e;
  e.api_url = std::move(api_url);
  e.path = std::move(path);
  e.size = 1234;
  e.mtime_secs = 1700000000;
  e.mtime_nanos = 4294967295u;
  e.detail = Detail::Messages;
  e.cwds = {"/home/u/repo", "/home/u/other"};
  e.destination = "default";
  e.routing = R"({"app_default":null,"default_workspace":null,"routes":[],"workspace":{}})";
  e.source_id = std::move(source_id);
  return e;
}

// A change to a value in entry() or to the writer's member order or indentation needs the same
// change here, as the text is compared byte for byte.
constexpr const char* kOneEntry = R"({
  "version": 1,
  "entries": [
    {
      "api_url": "https://api.example",
      "path": "/s/a.jsonl",
      "size": 1234,
      "mtime_secs": 1700000000,
      "mtime_nanos": 4294967295,
      "detail": "messages",
      "cwds": [
        "/home/u/repo",
        "/home/u/other"
      ],
      "destination": "default",
      "routing": "{\"app_default\":null,\"default_workspace\":null,\"routes\":[],\"workspace\":{}}",
      "source_id": "src_1"
    }
  ]
})";

TEST_F(LedgerTest, WritesTheExactLayoutWithMode0600AndReadsItBack) {
  auto ledger = Ledger::load(file_);
  ledger.put(entry("https://api.example", "/s/a.jsonl"));
  ASSERT_TRUE(ledger.flush(false));
  EXPECT_EQ(read(), kOneEntry);
  EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ledger.new_entries(), 0u);

  const auto again = Ledger::load(file_);
  ASSERT_NE(again.find("https://api.example", "/s/a.jsonl"), nullptr);
  EXPECT_EQ(*again.find("https://api.example", "/s/a.jsonl"), entry("https://api.example", "/s/a.jsonl"));
  EXPECT_FALSE(again.rewrite());
  // Only the temporary file's rename put anything in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(LedgerTest, EmptyLedgerAndEntryOrderAreByteWise) {
  EXPECT_EQ(serialise_ledger({}), "{\n  \"version\": 1,\n  \"entries\": []\n}");

  auto ledger = Ledger::load(file_);
  ledger.put(entry("https://b", "/z"));
  ledger.put(entry("https://a", "/b"));
  ledger.put(entry("https://a", "/B"));
  ledger.put(entry("https://a", "/b", "replaced"));
  EXPECT_EQ(ledger.new_entries(), 4u);
  ASSERT_TRUE(ledger.flush(false));
  const auto entries = parse_ledger(read());
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].path, "/B");
  EXPECT_EQ((*entries)[1].source_id, "replaced");
  EXPECT_EQ((*entries)[2].api_url, "https://b");
}

TEST_F(LedgerTest, UnusableFilesGiveAnEmptyLedgerThatIsRewritten) {
  const std::string good_entry =
      R"({"api_url":"a","path":"p","size":1,"mtime_secs":2,"mtime_nanos":3,"detail":"full","cwds":[],"destination":"default","routing":"{}","source_id":""})";
  // Replaces the first match of `from` in the good entry, so a case differs from valid text in one
  // place. `from` must occur there: otherwise find gives npos and replace throws.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string e = good_entry;
    e.replace(e.find(from), from.size(), to);
    return R"({"version":1,"entries":[)" + e + "]}";
  };
  // Proves that the base entry is accepted, so the failures below come from the changed part.
  ASSERT_TRUE(parse_ledger(R"({"version":1,"entries":[)" + good_entry + "]}"));
  // Among the numbers, 4294967296 is one above the 32-bit limit and 18446744073709551616 one above
  // the 64-bit limit, while 1.0 is refused for being written as a fraction, although its value is
  // 1.
  const std::string cases[] = {
      "",
      "not json",
      R"({"version":1,"entries":[]} {})",
      R"({"version":2,"entries":[]})",
      R"({"version":"1","entries":[]})",
      R"({"version":1.0,"entries":[]})",
      R"({"version":-1,"entries":[]})",
      R"({"version":1})",
      R"({"version":1,"entries":{}})",
      R"({"version":1,"version":1,"entries":[]})",
      R"([1])",
      with(R"(,"source_id":"")", ""),
      with(R"("mtime_nanos":3)", R"("mtime_nanos":4294967296)"),
      with(R"("size":1)", R"("size":-1)"),
      with(R"("size":1)", R"("size":1.5)"),
      with(R"("size":1)", R"("size":18446744073709551616)"),
      with(R"("detail":"full")", R"("detail":"everything")"),
      with(R"("cwds":[])", R"("cwds":[1])"),
      with(R"("routing":"{}")", R"("routing":{})"),
      with(R"("path":"p")", R"("path":"p","path":"q")"),
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_ledger(text));
    write(text);
    const auto ledger = Ledger::load(file_);
    EXPECT_TRUE(ledger.rewrite());
    EXPECT_TRUE(ledger.entries().empty());
  }
}

TEST_F(LedgerTest, UnknownMembersAreIgnoredAndDroppedOnTheNextWrite) {
  // The file holds one key twice, first with source_id "old" and an unknown "note", then with
  // "src_1"; the top level has an unknown "extra".
  write(R"({"version":1,"extra":[1,{"x":1}],"entries":[{"api_url":"https://api.example","path":"/s/a.jsonl",)"
        R"("size":1234,"mtime_secs":1700000000,"mtime_nanos":4294967295,"detail":"messages","note":"hi",)"
        R"("cwds":["/home/u/repo","/home/u/other"],"destination":"default",)"
        R"("routing":"{\"app_default\":null,\"default_workspace\":null,\"routes\":[],\"workspace\":{}}",)"
        R"("source_id":"old"},{"api_url":"https://api.example","path":"/s/a.jsonl","size":1234,)"
        R"("mtime_secs":1700000000,"mtime_nanos":4294967295,"detail":"messages","cwds":["/home/u/repo","/home/u/other"],)"
        R"("destination":"default","routing":"{\"app_default\":null,\"default_workspace\":null,\"routes\":[],\"workspace\":{}}",)"
        R"("source_id":"src_1"}]})");
  auto ledger = Ledger::load(file_);
  EXPECT_FALSE(ledger.rewrite());
  // The later of two entries with one key wins.
  ASSERT_NE(ledger.find("https://api.example", "/s/a.jsonl"), nullptr);
  EXPECT_EQ(ledger.find("https://api.example", "/s/a.jsonl")->source_id, "src_1");
  // Nothing new and a usable file: nothing is written.
  const auto before = read();
  ASSERT_TRUE(ledger.flush(false));
  EXPECT_EQ(read(), before);
  // Putting an equal entry still counts as new, which forces the write that drops the unknown
  // members.
  ledger.put(entry("https://api.example", "/s/a.jsonl"));
  ASSERT_TRUE(ledger.flush(false));
  EXPECT_EQ(read(), kOneEntry);
}

TEST_F(LedgerTest, OtherVersionIsReplacedEvenWithoutNewEntriesButNeverOnADryRun) {
  write(R"({"version":2,"entries":[]})");
  auto ledger = Ledger::load(file_);
  ASSERT_TRUE(ledger.flush(true));
  EXPECT_EQ(read(), R"({"version":2,"entries":[]})");
  ledger.put(entry("https://x", "/y"));
  ASSERT_TRUE(ledger.flush(true));
  EXPECT_EQ(read(), R"({"version":2,"entries":[]})");
  EXPECT_EQ(ledger.new_entries(), 1u);

  // No put follows here: the rewrite flag set by the unusable version is the sole reason for this
  // write.
  auto fresh = Ledger::load(file_);
  ASSERT_TRUE(fresh.flush(false));
  EXPECT_EQ(read(), "{\n  \"version\": 1,\n  \"entries\": []\n}");
  EXPECT_FALSE(fresh.rewrite());
}

TEST_F(LedgerTest, MissingFileOrNoPathWritesNothingUntilAnEntryArrives) {
  auto missing = Ledger::load(file_);
  EXPECT_FALSE(missing.rewrite());
  ASSERT_TRUE(missing.flush(false));
  EXPECT_FALSE(fs::exists(file_));

  auto pathless = Ledger::load(std::nullopt);
  pathless.put(entry("https://x", "/y"));
  EXPECT_TRUE(pathless.flush(false));
}

TEST_F(LedgerTest, AFolderInThePlaceOfTheFileIsUnreadableAndCannotBeWritten) {
  // A folder stands where the file belongs: reading it fails with an error other than a missing
  // file, which sets the rewrite flag, and a rename cannot put a file over it.
  fs::create_directories(file_ / "inside");
  auto ledger = Ledger::load(file_);
  EXPECT_TRUE(ledger.rewrite());
  ledger.put(entry("https://x", "/y"));
  const auto result = ledger.flush(false);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().message().starts_with("could not write " + file_.string() + ": "))
      << result.error().message();
  EXPECT_EQ(ledger.new_entries(), 1u);
  EXPECT_TRUE(ledger.rewrite());
  // The temporary file does not stay behind.
  EXPECT_FALSE(fs::exists(dir_ / fmt::format(".logs-synced.json.{}.tmp", ::getpid())));
}

TEST_F(LedgerTest, CreatesMissingFoldersAndReportsOnesThatCannotBe) {
  auto nested = Ledger::load(dir_ / "a" / "b" / "logs-synced.json");
  nested.put(entry("https://x", "/y"));
  ASSERT_TRUE(nested.flush(false));
  EXPECT_TRUE(fs::exists(dir_ / "a" / "b" / "logs-synced.json"));

  // file_ is now a regular file, so a path below it needs a folder that create_directories cannot
  // make.
  write("a file, not a folder");
  auto blocked = Ledger::load(file_ / "logs-synced.json");
  blocked.put(entry("https://x", "/y"));
  const auto result = blocked.flush(false);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().message().starts_with("could not create " + file_.string() + ": "))
      << result.error().message();
}

TEST_F(LedgerTest, StaleTemporaryFileOfTheSameProcessIdIsReplaced) {
  // The name must match the temporary name the writer uses for this process; with another one the
  // leftover would remain and the check below would fail.
  const auto temp = dir_ / fmt::format(".logs-synced.json.{}.tmp", ::getpid());
  std::ofstream(temp) << "left by a crashed run";
  auto ledger = Ledger::load(file_);
  ledger.put(entry("https://api.example", "/s/a.jsonl"));
  ASSERT_TRUE(ledger.flush(false));
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EQ(read(), kOneEntry);
}

TEST_F(LedgerTest, ASymbolicLinkAtTheLedgerKeepsPointingAtItsTarget) {
  fs::create_directories(dir_ / "real");
  const auto target = dir_ / "real" / "ledger.json";
  // The link dangles at first, since its target has not been created, so load sees a missing file
  // and the flush has to create the target through the link.
  fs::create_symlink(target, file_);
  auto ledger = Ledger::load(file_);
  ledger.put(entry("https://api.example", "/s/a.jsonl"));
  ASSERT_TRUE(ledger.flush(false));
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(read(), kOneEntry);
  EXPECT_TRUE(fs::exists(target));
}

// Several processes flushing at once: every read in between parses, and the file at the
// end is one writer's whole map.
TEST_F(LedgerTest, ConcurrentWritersNeverLeaveAPartialFile) {
  constexpr int kWriters = 4;
  pid_t children[kWriters];
  // Loaded before any writer starts, as two runs that begin together would.
  const Ledger start = Ledger::load(file_);
  for (int w = 0; w < kWriters; ++w) {
    children[w] = ::fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      // Each child works on its own copy and shares nothing in memory with the others; it adds 60
      // x 20 = 1200 entries under an address of its own.
      Ledger ledger = start;
      for (int i = 0; i < 60; ++i) {
        for (int k = 0; k < 20; ++k) ledger.put(entry(fmt::format("https://w{}", w), fmt::format("/f{}-{}", i, k)));
        // _exit skips the exit handlers and static destructors inherited through fork; the exit
        // code is how the parent learns of a failed flush.
        if (!ledger.flush(false)) ::_exit(1);
      }
      ::_exit(0);
    }
  }
  int reads = 0;
  bool all_parsed = true;
  // The parent polls instead of blocking: with WNOHANG, waitpid returns 0 while the remaining
  // children still run, so the reads overlap with the writes.
  for (int alive = kWriters; alive > 0;) {
    if (fs::exists(file_)) {
      ++reads;
      all_parsed = all_parsed && parse_ledger(read()).has_value();
    }
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, WNOHANG);
    if (done > 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      --alive;
    }
  }
  EXPECT_TRUE(all_parsed) << reads << " reads";
  const auto final_entries = parse_ledger(read());
  ASSERT_TRUE(final_entries);
  // A flush writes its process's whole map and the last rename wins, so the file holds one
  // writer's 1200 entries, not 4800 merged from four.
  EXPECT_EQ(final_entries->size(), 60u * 20u);
  for (const auto& e : *final_entries) EXPECT_EQ(e.api_url, final_entries->front().api_url);
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path(), file_);
}

}  // namespace
}  // namespace velmora::logs
