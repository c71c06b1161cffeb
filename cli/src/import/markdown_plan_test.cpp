/*
 * Tests the folder import in two ways: path and extension helpers through tables of inputs, and
 * plan against a real temporary tree. The swap test uses the before_read hook to change the tree
 * between the walk and the opening of a file. It then expects the whole plan to fail, not to go on
 * without that file.
 */
#include "import/markdown_plan.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_tree.hpp"

namespace velmora::import {
namespace {

// The case "notesx" shows that the match goes by whole components, not by text prefix. The lone
// byte \xff comes back as the three bytes of U+FFFD.
TEST(RelativePath, StripsTheDirectoryAsGiven) {
  const struct {
    const char* walked;
    const char* dir;
    std::optional<std::string> relative;
  } cases[] = {
      {"notes/sub/x.md", "notes", "sub/x.md"},
      {"./notes/sub/x.md", "./notes", "sub/x.md"},
      {"notes/x.md", "notes/", "x.md"},
      {"/abs/notes/x.md", "/abs/notes", "x.md"},
      {"notes/bad\xff.md", "notes", "bad\xEF\xBF\xBD.md"},
      {"other/x.md", "notes", std::nullopt},
      {"notesx/x.md", "notes", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(relative_path(c.walked, c.dir), c.relative) << c.walked;
  EXPECT_EQ(components_below("/abs/notes/sub/x.md", "/abs/notes/"),
            (std::vector<std::filesystem::path>{"sub", "x.md"}));
  EXPECT_EQ(components_below("notes", "notes"), std::nullopt);
}

TEST(Plan, AFileOrFolderSwappedForALinkAfterTheWalkIsNeverReadFromOutside) {
  namespace stdfs = std::filesystem;
  testing::TempTree tree;
  testing::write_text(tree / "notes" / "a.md", "inside a");
  testing::write_text(tree / "notes" / "sub" / "b.md", "inside b");
  testing::write_text(tree / "outside" / "a.md", "SECRET a");
  testing::write_text(tree / "outside" / "b.md", "SECRET b");
  const Markdown args{.dir = tree / "notes"};

  // Planning the untouched tree first shows that it can be read, so a later refusal comes from the
  // swap. It also fixes the order: a.md, then sub/b.md.
  auto untouched = plan(args);
  ASSERT_TRUE(untouched) << untouched.error().message();
  ASSERT_EQ(untouched->sources.size(), 2u);
  EXPECT_EQ(untouched->sources[0].body, "inside a");
  EXPECT_EQ(untouched->sources[1].path, "sub/b.md");

  const struct {
    const char* swapped;  // below notes/, replaced by a link to the same name in outside/
    const char* file;     // whose read swaps it
  } cases[] = {{"a.md", "a.md"}, {"sub", "b.md"}};
  for (const auto& c : cases) {
    const auto swapped = tree / "notes" / c.swapped;
    const auto kept = tree / "kept";
    auto planned = plan(args, [&](const stdfs::path& file) {
      if (file.filename() != c.file) return;
      stdfs::rename(swapped, kept);
      stdfs::create_symlink(tree / "outside" / c.swapped, swapped);
    });
    ASSERT_FALSE(planned) << c.swapped << " was read through the link";
    EXPECT_TRUE(planned.error().message().starts_with("could not read ")) << planned.error().message();
    // remove deletes the link itself, not what it points to. The original then takes its name
    // back, so the next case starts from the same tree.
    stdfs::remove(swapped);
    stdfs::rename(kept, swapped);
  }
}

// Only the last dot counts: x.tar.md passes, a.md.bak does not. A name whose single dot comes
// first has no extension, so .md is refused while ..md passes.
TEST(NoteExtension, LastDotPartInAnyAsciiCase) {
  const std::pair<const char*, bool> cases[] = {
      {"a.md", true},     {"a.MD", true},       {"b.markdown", true}, {"c.TXT", true},  {"d.rst", false},
      {"README", false},  {".md", false},       {"a.", false},        {"a.md.bak", false}, {"x.tar.md", true},
      {"e.m\xff" "d", false}, {"..md", true},
  };
  for (const auto& [name, accepted] : cases) EXPECT_EQ(has_note_extension(name), accepted) << name;
}

}  // namespace
}  // namespace velmora::import
