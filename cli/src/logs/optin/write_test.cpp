/*
 * Pins the exact JSON text of the allowlist and its behaviour on disk. The fixture points
 * XDG_CONFIG_HOME at a temporary tree, so writing and reading meet at one path inside it. The disk
 * tests cover a missing folder, a file that validation refuses, a symlinked file and a replacement
 * that cannot succeed, and they check both the returned result and what is left behind.
 */
#include "logs/optin/write.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "logs/optin/read.hpp"
#include "support/temp_tree.hpp"

namespace velmora::logs {
namespace {

TEST(RenderAllowlist, WritesTheFixedLayoutWithoutFinalNewline) {
  AllowlistFile file;
  EXPECT_EQ(render_allowlist(file), "{\n  \"version\": 1,\n  \"allowed\": []\n}");

  file.version = 2;
  // The expected text lists these in byte order, not in the order given: `B` is 0x42, `a` is 0x61
  // and the first byte of `é` is 0xC3.
  file.allowed = {"/a", "/B", "/\xC3\xA9t\xC3\xA9"};
  file.detail = {{"/a", Detail::Summary}, {"/B", Detail::Full}};
  file.workspace = {{"/a", "team"}};
  // Each route leaves some members unset, which must be absent from the output rather than null;
  // the quotes in the glob must come out escaped.
  file.routes = {{.remote_owner = "acme", .host = "git.example", .workspace = "x"},
                 {.folder_glob = "client-\"*\"", .workspace = "default"}};
  file.default_workspace = "home";
  EXPECT_EQ(render_allowlist(file),
            "{\n"
            "  \"version\": 2,\n"
            "  \"allowed\": [\n"
            "    \"/B\",\n"
            "    \"/a\",\n"
            "    \"/\xC3\xA9t\xC3\xA9\"\n"
            "  ],\n"
            "  \"detail\": {\n"
            "    \"/B\": \"full\",\n"
            "    \"/a\": \"summary\"\n"
            "  },\n"
            "  \"workspace\": {\n"
            "    \"/a\": \"team\"\n"
            "  },\n"
            "  \"routes\": [\n"
            "    {\n"
            "      \"remote_owner\": \"acme\",\n"
            "      \"host\": \"git.example\",\n"
            "      \"workspace\": \"x\"\n"
            "    },\n"
            "    {\n"
            "      \"folder_glob\": \"client-\\\"*\\\"\",\n"
            "      \"workspace\": \"default\"\n"
            "    }\n"
            "  ],\n"
            "  \"default_workspace\": \"home\"\n"
            "}");
}

class WriteAllowlist : public ::testing::Test {
 protected:
  // Declaration order matters: `dir` has to exist before the two members below, which are built
  // from its path.
  testing::TempTree dir;
  testing::ScopedEnv xdg{"XDG_CONFIG_HOME", dir.path().string()};
  std::filesystem::path path = dir / "velmora/logs-allow.json";
};

TEST_F(WriteAllowlist, CreatesTheFolderAndPicksTheVersion) {
  AllowlistFile file;
  // A stale 2 shows that the version follows from the content: an empty allowlist needs 1, and 1
  // is what reaches the disk.
  file.version = 2;
  auto written = write_allowlist(file);
  ASSERT_TRUE(written) << written.error().message();
  EXPECT_EQ(*written, path);
  EXPECT_EQ(testing::read_text(path), "{\n  \"version\": 1,\n  \"allowed\": []\n}");

  // A default workspace raises the needed version to 2, which the call also stores in `file`.
  file.default_workspace = "team";
  ASSERT_TRUE(write_allowlist(file));
  EXPECT_EQ(file.version, 2u);
  auto back = read_allowlist();
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, file);

  // The version goes down again once the member that needed 2 is gone.
  file.default_workspace.reset();
  ASSERT_TRUE(write_allowlist(file));
  EXPECT_EQ(file.version, 1u);
}

TEST_F(WriteAllowlist, AnInvalidFileIsRefusedWithoutPathAndNothingIsWritten) {
  testing::write_text(path, "old");
  AllowlistFile file;
  // The ids differ as text, but both lead to the variable ending in TEAM_A, so validation refuses
  // the pair.
  file.workspace = {{"/a", "Team_A"}, {"/b", "team-a"}};
  auto written = write_allowlist(file);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message(),
            "workspace ids `Team_A` and `team-a` would share the environment variable VELMORA_TOKEN_TEAM_A; rename "
            "one");
  EXPECT_EQ(testing::read_text(path), "old");
}

TEST_F(WriteAllowlist, ReplacesTheFileBehindASymlinkAndKeepsItsMode) {
  const auto real = dir / "elsewhere/real.json";
  testing::write_text(real, "old");
  ::chmod(real.c_str(), 0640);
  // The link needs an existing parent folder, and the write has not run yet to create it.
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::create_symlink(real, path);

  AllowlistFile file;
  file.allowed = {"/r"};
  ASSERT_TRUE(write_allowlist(file));
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(testing::read_text(real), "{\n  \"version\": 1,\n  \"allowed\": [\n    \"/r\"\n  ]\n}");
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permission bits to compare.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // Nothing but the file itself is left in either folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(real.parent_path()), {}), 1);
  // The one entry is the link; a leftover temporary file would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST_F(WriteAllowlist, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
  // A folder in the file's place makes the final rename fail, also for root.
  testing::write_text(path / "keep", "old");
  // An empty allowlist passes validation, so the failure comes from the replacement step.
  AllowlistFile file;
  auto written = write_allowlist(file);
  ASSERT_FALSE(written);
  // Only the beginning is compared, because the rest is the system's own error text.
  EXPECT_TRUE(written.error().message().starts_with("could not write " + path.string() + ": "));
  EXPECT_EQ(testing::read_text(path / "keep"), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

}  // namespace
}  // namespace velmora::logs
