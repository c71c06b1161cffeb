/*
 * Checks how folder paths are matched against opted-in roots: lexical clean-up, containment,
 * canonical form, and how a root's detail and workspace entries reach the folders below it. The
 * cases on invented absolute paths build an AllowlistFile or plain strings in memory, while the
 * fixture creates real folders and symlinks because canonicalising needs them on disk.
 */
#include "logs/match/roots.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_tree.hpp"

namespace velmora::logs {
namespace {

TEST(LexicallyAbsolute, ResolvesDotsAndSeparatorsWithoutTheFileSystem) {
  // Surplus ".." is dropped at the root and also at the start of a relative path, so "a/../../b"
  // gives "b" rather than "../b", and the result stays relative.
  const std::pair<std::string, std::string> cases[] = {
      {"/a/b/../c", "/a/c"}, {"/a/./b//c/", "/a/b/c"}, {"/../..", "/"}, {"/a/b/../../..", "/"},
      {"a/../../b", "b"},    {"/", "/"},               {"/a/.", "/a"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(lexical(in), out) << in;
}

TEST(IsInside, ComparesWholeComponentsByteForByte) {
  struct Case {
    std::string_view path, root;
    bool inside;
  };
  // Dots are resolved before comparing, so "/a/b/../c" counts as "/a/c" and falls outside "/a/b".
  // Folder names keep their case, while "ACME" and "acme" match after the scheme.
  const Case cases[] = {
      {"/a/b", "/a/b", true},           {"/a/b/", "/a/b", true},          {"/a/./b/c", "/a/b", true},
      {"/a/bc", "/a/b", false},         {"/A/b", "/a/b", false},          {"/a", "/a/b", false},
      {"/a/b/../c", "/a/b", false},     {"/x", "/", true},
      {"hivemoor://acme/site", "hivemoor://ACME", true},                {"hivemoor://acme", "/a", false},
      {"/a/b", "hivemoor://a", false},  {"hivemoor://acmex/site", "hivemoor://acme", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_inside(c.path, c.root), c.inside) << c.path << " in " << c.root;
}

class RootsOnDisk : public ::testing::Test {
 protected:
  // Expected texts are built from this tree's own path, so that path must already be canonical for
  // the comparisons with canonicalised results to hold.
  testing::TempTree dir;
  std::string root(std::string_view name) { return (dir / name).string(); }
};

TEST_F(RootsOnDisk, TargetOfCanonicalisesOrFallsBackToTheLexicalForm) {
  std::filesystem::create_directories(dir / "real/app");
  std::filesystem::create_directory_symlink(dir / "real", dir / "link");
  EXPECT_EQ(*target_of(root("link/app")), root("real/app"));
  EXPECT_EQ(*target_of(root("missing/x/../y")), root("missing/y"));
  EXPECT_EQ(*target_of("hivemoor://acme/site//"), "hivemoor://acme/site");
  EXPECT_FALSE(target_of("hivemoor://a//b"));

  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // "~" is not expanded: it names a folder under the working directory. That directory is shared
  // by the whole process, so both results are taken before the old one is restored and checked
  // after.
  auto home_like = target_of("~/x");
  auto here = target_of(".");
  std::filesystem::current_path(old);
  EXPECT_EQ(*home_like, root("~/x"));
  EXPECT_EQ(*here, dir.path().string());
}

TEST_F(RootsOnDisk, OptInFollowsSymlinksAndKeepsVanishedFoldersByText) {
  std::filesystem::create_directories(dir / "repo/src");
  std::filesystem::create_directory_symlink(dir / "repo/src", dir / "alias");
  const std::set<std::string> allowed{root("repo")};
  // The alias matches only once resolved to repo/src; "repo/gone" does not exist, so its text
  // alone has to match.
  EXPECT_TRUE(cwd_opted_in(root("alias"), allowed));
  EXPECT_TRUE(cwd_opted_in(root("repo/gone"), allowed));
  EXPECT_FALSE(cwd_opted_in(root("elsewhere"), allowed));
}

TEST(DetailForCwds, TakesTheDeepestRootPerFolderAndTheSmallestOverall) {
  AllowlistFile file;
  file.allowed = {"/r", "/r/app", "/m", "/f"};
  // "/r/app" and "/f" have no detail entry and count as Full, so "/r/app/src" is not held to the
  // Summary of "/r".
  file.detail = {{"/r", Detail::Summary}, {"/m", Detail::Messages}};
  EXPECT_EQ(detail_for_cwds(file, {"/r/app/src"}), Detail::Full);
  EXPECT_EQ(detail_for_cwds(file, {"/r/x"}), Detail::Summary);
  EXPECT_EQ(detail_for_cwds(file, {"/m/a", "/f/b"}), Detail::Messages);
  EXPECT_EQ(detail_for_cwds(file, {"/m/a", "/r/b", "/nowhere"}), Detail::Summary);
  EXPECT_EQ(detail_for_cwds(file, {"/nowhere"}), Detail::Full);
}

TEST(NearestExplicit, SkipsDeeperRootsWithoutAnEntry) {
  AllowlistFile file;
  file.allowed = {"/r", "/r/app"};
  file.workspace = {{"/r", "x"}};
  EXPECT_EQ(nearest_explicit(file, "/r/app/src"), std::pair(std::string("/r"), std::string("x")));
  // An entry of "default" is an explicit entry like any other and hides the one on "/r".
  file.workspace["/r/app"] = "default";
  EXPECT_EQ(nearest_explicit(file, "/r/app/src"), std::pair(std::string("/r/app"), std::string("default")));
  EXPECT_FALSE(nearest_explicit(file, "/s"));
}

TEST(PinNestedChildren, CopiesTheEntryOnlyToRootsThatInheritIt) {
  AllowlistFile file;
  // "/r/b/c" takes its workspace from "/r/b", so it needs no entry of its own, and "/rx" shares
  // only leading text with "/r".
  file.allowed = {"/r", "/r/a", "/r/b", "/r/b/c", "/rx"};
  file.workspace = {{"/r", "x"}, {"/r/b", "y"}};
  pin_nested_children(file, "/r");
  EXPECT_EQ(file.workspace, (std::map<std::string, std::string>{{"/r", "x"}, {"/r/a", "x"}, {"/r/b", "y"}}));

  AllowlistFile without_entry;
  without_entry.allowed = {"/r", "/r/a"};
  pin_nested_children(without_entry, "/r");
  EXPECT_TRUE(without_entry.workspace.empty());
}

}  // namespace
}  // namespace velmora::logs
