/*
 * Checks the brace groups of Glob::compile: which paths the expanded patterns match, that plain
 * syntax takes braces as ordinary characters, and which patterns are refused.
 */
#include "walk/glob.hpp"

#include <gtest/gtest.h>

namespace velmora::walk {
namespace {

struct BraceCase {
  const char* glob;
  const char* path;
  bool matches;
};

// The nested group needs its inner choice, so "acef" matches and "acf" does not. The last three
// cases hold braces that open no group: an escaped "{", one inside a class, and a "}" without a
// partner each match themselves.
TEST(GlobBraces, MatchAnyAlternativeOnlyWhenAsked) {
  const BraceCase cases[] = {
      {"*.{md,txt}", "a.md", true},        {"*.{md,txt}", "a.txt", true},   {"*.{md,txt}", "a.rst", false},
      {"{drafts,old}/**", "old/x.md", true}, {"{drafts,old}/**", "new/x.md", false},
      {"a{b,c{d,e}}f", "acef", true},      {"a{b,c{d,e}}f", "acf", false},  {"x{}y", "xy", true},
      {"\\{a,b}", "{a,b}", true},          {"[{]a", "{a", true},            {"a}", "a}", true},
  };
  for (const auto& c : cases) {
    auto glob = Glob::compile(c.glob, Glob::Syntax::Braces);
    ASSERT_TRUE(glob) << c.glob << ": " << glob.error();
    EXPECT_EQ(glob->matches(std::string_view(c.path)), c.matches) << c.glob << " ~ " << c.path;
  }
  auto plain = Glob::compile("*.{md,txt}");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->matches(std::string_view("a.{md,txt}")));
  EXPECT_FALSE(plain->matches(std::string_view("a.md")));
}

TEST(GlobBraces, RejectsUnclosedAndRunawayGroups) {
  EXPECT_EQ(Glob::compile("notes/{a,b", Glob::Syntax::Braces).error(), "unclosed brace group");
  // The only "}" is a member of the class, so it does not close the group.
  EXPECT_EQ(Glob::compile("{a,[}]", Glob::Syntax::Braces).error(), "unclosed brace group");
  EXPECT_TRUE(Glob::compile("notes/{a,b", Glob::Syntax::Plain));
  // Eleven two-way groups would be 2048 patterns.
  std::string many;
  for (int i = 0; i < 11; ++i) many += "{a,b}";
  EXPECT_FALSE(Glob::compile(many, Glob::Syntax::Braces));
}

}  // namespace
}  // namespace velmora::walk
