/*
 * Runs the exporter on real temporary folders and then inspects the disk: the bytes at the target,
 * links that must survive, and temporary files that must be gone.
 */
#include "knowledge/write_export.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.hpp"

namespace velmora {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends, before
// anything reads it.
void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

TEST(WriteExport, WritesThroughPartAndRefusesToOverwrite) {
  TempDir dir;
  const std::string target = (fs::path(dir.path) / "brain.zip").string();
  ASSERT_TRUE(write_export(target, "PK-one", false));
  EXPECT_EQ(slurp(target), "PK-one");
  // The part is renamed into place, not copied, so success leaves nothing under its name.
  EXPECT_FALSE(fs::exists(target + ".part"));

  auto refused = write_export(target, "PK-two", false);
  EXPECT_EQ(refused.error(), CliError::other(target + " already exists — pass --force to overwrite"));
  // The refusal comes before a temporary file is made, so the old bytes are untouched.
  EXPECT_EQ(slurp(target), "PK-one");

  ASSERT_TRUE(write_export(target, "PK-two", true));
  EXPECT_EQ(slurp(target), "PK-two");
}

TEST(WriteExport, NeverOpensWhatAlreadySitsAtThePartPath) {
  // A link to someone's file, or a file left there: neither is followed, written or removed.
  for (const bool link : {true, false}) {
    // Each round gets its own folder, so the part name is taken only by what this round puts
    // there.
    TempDir dir;
    const fs::path target = fs::path(dir.path) / "brain.zip";
    const fs::path part = target.string() + ".part";
    const fs::path victim = fs::path(dir.path) / "victim";
    put(victim, "keep me");
    if (link) {
      fs::create_symlink(victim, part);
    } else {
      put(part, "keep me");
    }
    // This still succeeds: the exporter creates its file exclusively and, finding the name taken,
    // moves on to a random one.
    ASSERT_TRUE(write_export(target.string(), "PK", false)) << link;
    EXPECT_EQ(slurp(target), "PK");
    EXPECT_EQ(slurp(victim), "keep me");
    EXPECT_EQ(slurp(part), "keep me");
    // Reading through the link gives the same text as a plain file, so whether the link survived
    // needs its own check.
    EXPECT_EQ(fs::is_symlink(part), link);
    // Only the target and what was there before remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3);
  }
}

TEST(WriteExport, ForcedWriteKeepsALinkPointingWhereItDid) {
  TempDir dir;
  const fs::path real = fs::path(dir.path) / "real.zip";
  const fs::path link = fs::path(dir.path) / "link.zip";
  put(real, "old");
  fs::create_symlink(real, link);
  // Renaming onto the link would replace the link itself, so the exporter resolves it first and
  // the archive lands in `real.zip`.
  ASSERT_TRUE(write_export(link.string(), "new", true));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(slurp(real), "new");
}

TEST(WriteExport, MissingFolderFailsAtThePart) {
  TempDir dir;
  const std::string target = (fs::path(dir.path) / "no" / "brain.zip").string();
  auto result = write_export(target, "PK", false);
  ASSERT_FALSE(result);
  // The missing folder shows up when the part is created, so the message names the part and not
  // the target. The system's own reason after the colon is left unchecked.
  EXPECT_TRUE(result.error().message().starts_with("could not write " + target + ".part: "));
}

}  // namespace
}  // namespace velmora
