#include "import/markdown_plan.hpp"

#include <gtest/gtest.h>

namespace velmora::import {
namespace {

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
}

TEST(NoteExtension, LastDotPartInAnyAsciiCase) {
  const std::pair<const char*, bool> cases[] = {
      {"a.md", true},     {"a.MD", true},       {"b.markdown", true}, {"c.TXT", true},  {"d.rst", false},
      {"README", false},  {".md", false},       {"a.", false},        {"a.md.bak", false}, {"x.tar.md", true},
      {"e.m\xffd", false}, {"..md", true},
  };
  for (const auto& [name, accepted] : cases) EXPECT_EQ(has_note_extension(name), accepted) << name;
}

}  // namespace
}  // namespace velmora::import
