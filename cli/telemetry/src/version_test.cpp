/*
 * Pins down the version and usage id rules by their exact messages, including which message wins
 * when a text breaks several rules. The version tests go through Version::parse, while the id test
 * also calls the validator directly and expects both routes to agree.
 */
#include <gtest/gtest.h>

#include "velmora_telemetry/usage.hpp"

namespace velmora_telemetry {
namespace {

// The messages are spelled out again here, so rewording one in the parser fails these tests until
// both sides match.
constexpr std::string_view kEmpty = "a version is never empty";
constexpr std::string_view kTooLong = "a version is at most 32 characters";
constexpr std::string_view kHyphens = "a version has at most one hyphen, and it introduces the prerelease suffix";
constexpr std::string_view kThree = "a version is major.minor.patch: exactly three numbers, separated by dots";
constexpr std::string_view kDigits = "major, minor and patch are each one or more ASCII digits";
constexpr std::string_view kZero = "major, minor and patch carry no leading zero unless the number is 0";
constexpr std::string_view kSuffix = "a prerelease suffix is -rc.N, -alpha.N, -beta.N or -dev.N";
constexpr std::string_view kWords =
    "the only prerelease words are rc, alpha, beta and dev; a build or a branch is not a version";
constexpr std::string_view kNumber = "the number after a prerelease word is one or more ASCII digits";

TEST(VersionRule, AcceptsReleasesAndPrereleasesKeepingTheWholeText) {
  // The text must come back unchanged, so the zeros of dev.007 may not be normalised away.
  for (const char* text : {"0.1.7", "1.0.0-rc.1", "2.10.3-alpha.0", "1.2.3-dev.007", "0.0.0", "1.2.3-beta.2"}) {
    auto version = Version::parse(text);
    ASSERT_TRUE(version) << text << ": " << version.error().reason;
    EXPECT_EQ(version->text(), text);
  }
}

TEST(VersionRule, RefusesWithTheFirstBrokenRulesMessage) {
  // Rows follow the order in which the parser checks. The 33 ones also lack dots, yet the length
  // is reported; v1.2.3 and 1..3 do have three pieces, so the digit rule speaks instead of the
  // count.
  const struct {
    std::string text;
    std::string_view reason;
  } cases[] = {
      {"", kEmpty},
      {std::string(33, '1'), kTooLong},
      {"1.2.3-rc.1-" + std::string(30, 'x'), kTooLong},  // too long wins over the hyphens
      {"1.2.3-rc.1-x", kHyphens},
      {"1.2", kThree},
      {"1.2.3.4", kThree},
      {"v1.2.3", kDigits},
      {"1..3", kDigits},
      {"1.2.3+build", kDigits},
      {"01.2.3", kZero},
      {"1.2.00", kZero},
      {"01.x.3", kZero},  // major is tested fully before minor
      {"1.2.3-", kSuffix},
      {"1.2.3-rc", kSuffix},
      {"1.2.3-RC.1", kWords},
      {"1.2.3-nightly.1", kWords},
      {"1.2.3-rc.", kNumber},
      {"1.2.3-rc.1.2", kNumber},
  };
  for (const auto& c : cases) {
    auto version = Version::parse(c.text);
    // Stops the test on an unexpected success, because error() may not be read from a result that
    // holds a value.
    ASSERT_FALSE(version) << c.text;
    EXPECT_EQ(version.error().reason, c.reason) << c.text;
  }
}

// Counting bytes would give the too-long message here instead: 5 + 26 + 1 characters fit the limit
// of 32, but the last one takes two bytes.
TEST(VersionRule, CountsCharactersNotBytes) {
  // 32 characters, 33 bytes: the length check passes and the digit rule decides.
  EXPECT_EQ(Version::parse("1.2.3" + std::string(26, '0') + "\u00e9").error().reason, kDigits);
}

TEST(RuleRefusals, DebugFormNamesTheTypeAndItsReason) {
  EXPECT_EQ(debug(UsageId::parse("x").error()), "InvalidUsageId { reason: \"a usage id is exactly 16 characters\" }");
  EXPECT_EQ(debug(Version::parse("").error()), "InvalidVersion { reason: \"a version is never empty\" }");
}

TEST(UsageIdRule, LengthFirstThenLettersAndDigits) {
  // The second row has both faults, 17 characters and a hyphen, and must report the length. With
  // the hyphen inside 16 characters the character rule answers. The last row shows that letters
  // beyond f are valid, so an id need not be hex.
  const struct {
    std::string_view text;
    std::optional<std::string_view> reason;
  } cases[] = {
      {"0123456789abcde", "a usage id is exactly 16 characters"},
      {"0123456789abcde-f", "a usage id is exactly 16 characters"},
      {"0123456789abcdef0", "a usage id is exactly 16 characters"},
      {"0123456789abcde-", "a usage id is lowercase letters and digits only, with no hyphen"},
      {"0123456789abcdeF", "a usage id is lowercase letters and digits only, with no hyphen"},
      {"0123456789abcdef", std::nullopt},
      {"zyxwvutsrqponmlk", std::nullopt},
  };
  for (const auto& c : cases) {
    auto valid = validate_usage_id(c.text);
    // No reason means the text is valid. Both branches repeat the check through UsageId::parse, so
    // the type cannot drift from the bare validator.
    if (c.reason) {
      ASSERT_FALSE(valid) << c.text;
      EXPECT_EQ(valid.error(), *c.reason) << c.text;
      EXPECT_EQ(UsageId::parse(c.text).error().reason, *c.reason);
    } else {
      EXPECT_TRUE(valid) << c.text;
      EXPECT_EQ(UsageId::parse(c.text)->text(), c.text);
    }
  }
}

}  // namespace
}  // namespace velmora_telemetry
