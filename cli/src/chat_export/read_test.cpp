/*
 * Writes real files and zip archives into a temporary directory and checks what
 * read_conversations_json returns for them: the bytes, the spare capacity the parser relies on, or
 * the message. The cases cover the choice between bare file and archive, the choice among several
 * entries, the size cap, and damaged or encrypted data.
 */
#include "chat_export/read.hpp"

#include <gtest/gtest.h>

#include "chat_export/parse.hpp"
#include "support/temp_tree.hpp"
#include "support/zip_file.hpp"

namespace velmora::chat_export {
namespace {

using testing::ZipEntry;

class ReadExport : public ::testing::Test {
 protected:
  testing::TempTree dir;

  std::string zipped(const std::string& file, const std::vector<ZipEntry>& entries) {
    EXPECT_TRUE(testing::write_zip(dir / file, entries));
    return (dir / file).string();
  }
};

TEST_F(ReadExport, BareJsonByExtensionAnyCase) {
  testing::write_text(dir / "export.JSON", "[1]");
  auto bytes = read_conversations_json(dir / "export.JSON");
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(*bytes, "[1]");
  EXPECT_GE(bytes->capacity(), bytes->size() + kParsePadding);  // parsed in place, not copied

  // The same bytes under another extension take the archive route, since the content is not
  // consulted.
  testing::write_text(dir / "export.txt", "[1]");
  const std::string shown = (dir / "export.txt").string();
  EXPECT_TRUE(read_conversations_json(dir / "export.txt").error().starts_with(shown + " is not a readable zip: "));
  // The wording shows the route: a missing .json path fails as "could not read", other paths as
  // "could not open".
  EXPECT_EQ(read_conversations_json(dir / "gone.json").error(),
            "could not read " + (dir / "gone.json").string() + ": No such file or directory");
  EXPECT_EQ(read_conversations_json(dir / "gone.zip").error(),
            "could not open " + (dir / "gone.zip").string() + ": No such file or directory");
  EXPECT_EQ(read_conversations_json(dir.path()).error(), "could not open " + dir.path().string() + ": Is a directory");
}

TEST_F(ReadExport, PicksTheShallowestThenFirstNamedCandidate) {
  // Root beats a folder even when listed second, and a beats b by name. In the third row the
  // leading slash makes a folder with an empty name, which sorts first. In the last row one entry
  // is too deep, one differs in case and one is a directory.
  const struct {
    std::vector<ZipEntry> entries;
    std::string read;  // "" when no candidate qualifies
  } cases[] = {
      {{{"backup/conversations.json", "backup"}, {"conversations.json", "root"}}, "root"},
      {{{"b/conversations.json", "b"}, {"a/conversations.json", "a"}}, "a"},
      {{{"/conversations.json", "empty folder"}, {"z/conversations.json", "z"}}, "empty folder"},
      {{{"x/y/conversations.json", "deep"}, {"Conversations.json", "case"}, {"conversations.json/", ""}}, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    // No extension at all, so the archive route is taken.
    const std::string file = zipped("export-" + std::to_string(n++), c.entries);
    auto bytes = read_conversations_json(file);
    if (c.read.empty()) {
      ASSERT_FALSE(bytes);
      EXPECT_EQ(bytes.error(), file + " has no conversations.json at its root or in one top-level directory — is this a "
                                      "ChatGPT or Claude data export?");
    } else {
      ASSERT_TRUE(bytes) << bytes.error();
      EXPECT_EQ(*bytes, c.read);
      EXPECT_GE(bytes->capacity(), bytes->size() + kParsePadding);
    }
  }
}

TEST_F(ReadExport, CountsInflatedBytesAgainstTheCap) {
  // 3 << 20 is 3145728 bytes: an entry of exactly the cap must load, and one more byte must fail.
  ASSERT_TRUE(testing::write_zip_of_filler(dir / "exact.zip", "conversations.json", 3 << 20, ' '));
  ASSERT_TRUE(testing::write_zip_of_filler(dir / "over.zip", "conversations.json", (3 << 20) + 1, ' '));
  auto exact = read_conversations_json(dir / "exact.zip", 3 << 20);
  ASSERT_TRUE(exact) << exact.error();
  EXPECT_EQ(exact->size(), std::size_t{3} << 20);
  EXPECT_EQ(read_conversations_json(dir / "over.zip", 3 << 20).error(),
            "conversations.json is over 3 MiB — this build reads no larger an export");
}

TEST_F(ReadExport, CorruptAndEncryptedEntriesAreReadErrors) {
  // A stored entry's bytes changed after the fact no longer match its checksum.
  std::string noise;
  // Repeatable pseudo-random text of 4096 characters in the range from ! to z.
  for (unsigned x = 1; noise.size() < 4096; x = x * 1103515245u + 12345u) noise += static_cast<char>('!' + (x >> 16) % 90);
  const std::string file = zipped("corrupt.zip", {{"conversations.json", noise}});
  std::string bytes = *testing::read_text(file);
  // 18 is the length of the entry name, and 100 bytes further on lies within the 4096 bytes of
  // data.
  const auto at = bytes.find("conversations.json") + 18;  // the entry's data follows its local header
  bytes[at + 100] ^= 0x55;
  testing::write_text(file, bytes);
  auto corrupt = read_conversations_json(file);
  ASSERT_FALSE(corrupt);
  EXPECT_TRUE(corrupt.error().starts_with("could not read conversations.json out of " + file + ": "))
      << corrupt.error();

  testing::write_text(dir / "garbage.zip", "PK\x03\x04 not really an archive");
  EXPECT_TRUE(read_conversations_json(dir / "garbage.zip").error().find(" is not a readable zip: ") != std::string::npos);

  // The true asks for encryption; a false return skips the rest, after the checks above have
  // already run.
  if (!testing::write_zip(dir / "locked.zip", {{"conversations.json", "[]", true}})) {
    GTEST_SKIP() << "this libzip cannot write encrypted entries";
  }
  EXPECT_EQ(read_conversations_json(dir / "locked.zip").error(),
            "could not read conversations.json out of " + (dir / "locked.zip").string() + ": the entry is encrypted");
}

}  // namespace
}  // namespace velmora::chat_export
