/*
 * Pins which texts SemVer accepts and how the values order. Parsing runs from a table that
 * compares description() with the expected normal form; ordering walks an ascending list and then
 * checks single pairs for the finer rules.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/update/sem_ver.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::update {
namespace {

// One text and the description it should parse to; nullopt means that parse has to refuse it.
struct ParseCase {
  const char* text;
  std::optional<const char*> description;
};

// Covers both sides of the int64 limit, and tells blanks from line ends: a trailing tab is
// trimmed, a trailing newline makes the text invalid.
const ParseCase kParseCases[] = {
    {" 1.2.3\t", "1.2.3"},
    {"1.2.3+build.7", "1.2.3"},
    {"1.2.3-", std::nullopt},
    {"1.2", std::nullopt},
    {"1.2.3.4", std::nullopt},
    {"v1.2.3", std::nullopt},
    {"1.2.3-rc.1+exp", "1.2.3-rc.1"},
    {"1.2.-3", std::nullopt},
    {"01.002.3", "1.2.3"},
    {"1..3", std::nullopt},
    {"+1.2.3", std::nullopt},
    {"1.2.3 ", "1.2.3"},
    {"1.2.3\n", std::nullopt},
    {"9223372036854775807.0.0", "9223372036854775807.0.0"},
    {"9223372036854775808.0.0", std::nullopt},
    {"1.2.3-beta-2", "1.2.3-beta-2"},
    {"1.\xd9\xa3.3", std::nullopt},
};

TEST(SemVer, Parses) {
  for (const auto& c : kParseCases) {
    const auto parsed = SemVer::parse(QString::fromUtf8(c.text));
    if (!c.description) {
      EXPECT_FALSE(parsed) << c.text;
    } else {
      ASSERT_TRUE(parsed) << c.text;
      EXPECT_EQ(parsed->description(), QString::fromUtf8(*c.description)) << c.text;
    }
  }
}

// Only for texts known to parse, since the optional is dereferenced unchecked.
SemVer v(const char* text) { return *SemVer::parse(QString::fromUtf8(text)); }

TEST(SemVer, Orders) {
  const char* ascending[] = {"1.3.0-alpha",  "1.3.0-alpha.1", "1.3.0-alpha.beta", "1.3.0-beta", "1.3.0-beta.2",
                             "1.3.0-beta.11", "1.3.0-rc.1",   "1.3.0",            "1.9.9",      "1.10.0"};
  // Each neighbouring pair is tried both ways, which catches a comparison that holds in both
  // directions. "beta.2" before "beta.11" and 1.9.9 before 1.10.0 fail if numbers are compared as
  // text.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(v(ascending[i]), v(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_FALSE(v(ascending[i + 1]) < v(ascending[i])) << ascending[i + 1];
  }
  EXPECT_LT(v("2.0.0-rc.1"), v("2.0.0"));
  EXPECT_LT(v("1.0.0-2"), v("1.0.0-10"));
  EXPECT_LT(v("1.0.0-10"), v("1.0.0-a"));
  // Text compares by code unit, so capitals come before small letters.
  EXPECT_LT(v("1.0.0-Z"), v("1.0.0-a"));
  EXPECT_LT(v("1.0.0-a.1.b"), v("1.0.0-a..b"));  // an empty identifier is not numeric
  EXPECT_FALSE(v("1.0.0") < v("1.0.0"));
  EXPECT_GE(v("1.0.0"), v("1.0.0"));
  // Equal because parse drops build metadata, leaving nothing for the defaulted operator== to see.
  EXPECT_EQ(v("1.0.0+a"), v("1.0.0+b"));
}

}  // namespace
}  // namespace velmora::kit::update
