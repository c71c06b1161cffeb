/*
 * Tests the two repairs that keep a transcript line readable when simdjson refuses it, first as
 * plain text rewrites and then through parse_value. The rewrites return nothing when the text
 * needs no change, which is how parse_value knows to give up.
 */
#include "logs/jsonl/parse.hpp"

#include <gtest/gtest.h>

#include "logs/jsonl/fields.hpp"

namespace velmora::logs::jsonl {
namespace {

TEST(WidenBigIntegers, OnlyIntegersBeyond64BitsOutsideStrings) {
  const struct {
    std::string_view text;
    std::optional<std::string> widened;
  } cases[] = {
      {R"({"n":18446744073709551615,"m":-9223372036854775808,"f":1.5e300})", std::nullopt},
      {R"({"n":18446744073709551616})", R"({"n":18446744073709551616e0})"},
      {R"([-9223372036854775809,1,123456789012345678901234567890])",
       "[-9223372036854775809e0,1,123456789012345678901234567890e0]"},
      {R"({"s":"99999999999999999999 \"99999999999999999999\" \\","n":99999999999999999999.5})", std::nullopt},
  };
  // The first case holds the largest unsigned and smallest signed 64-bit values, which must stay
  // as they are; one step past either gets "e0".
  for (const auto& c : cases) EXPECT_EQ(widen_big_integers(c.text), c.widened) << c.text;
}

TEST(ParseValue, BigIntegersReadAsNumbersAndBrokenTextStaysBroken) {
  simdjson::dom::parser parser;
  const std::optional<element> value =
      parse_value(parser, R"({"id":123456789012345678901234567890,"name":"x"})", false);
  ASSERT_TRUE(value);
  EXPECT_EQ(str_field(*value, "name"), "x");
  EXPECT_DOUBLE_EQ(*number_member(*value, "id"), 1.2345678901234568e29);
  // The repaired integer is now a floating-point number, so it can be read as a number but not as
  // a count.
  EXPECT_FALSE(count_member(*value, "id"));
  // Too large even for a double, and with an exponent already there is nothing to widen, so the
  // value is refused.
  EXPECT_FALSE(parse_value(parser, R"({"n":1e400})", false));
  EXPECT_FALSE(parse_value(parser, R"({"n":123456789012345678901234567890)", false));
}

TEST(ReplaceLoneSurrogates, OnlyUnpairedSurrogateEscapes) {
  const struct {
    std::string text;
    std::optional<std::string> replaced;
  } cases[] = {
      {R"({"t":"cut \ud83d"})", R"({"t":"cut \ufffd"})"},
      {R"({"t":"\ude00 \ud83d\ude00 \ud83dx"})", R"({"t":"\ufffd \ud83d\ude00 \ufffdx"})"},
      {R"({"t":"\ud83d\ud83d\ude00"})", R"({"t":"\ufffd\ud83d\ude00"})"},
      {R"({"t":"\\ud83d \u00e9"})", std::nullopt},  // an escaped backslash, then a plain escape
      {R"({"t":"\ud83d\ude00"})", std::nullopt},
  };
  // In the third case the first high surrogate is followed by another high one and is replaced,
  // while the second pairs with the low one and stays.
  for (const auto& c : cases) EXPECT_EQ(replace_lone_surrogates(c.text), c.replaced) << c.text;
}

TEST(ParseValue, LoneSurrogateLinesAreKeptWithAReplacementCharacter) {
  simdjson::dom::parser parser;
  // This line needs both repairs, so the second must work on the output of the first.
  const std::optional<element> value = parse_value(parser, R"({"text":"emoji \ud83d","n":123456789012345678901234567890})", false);
  ASSERT_TRUE(value);
  EXPECT_EQ(str_field(*value, "text"), "emoji \xEF\xBF\xBD");
  EXPECT_TRUE(number_member(*value, "n"));
}

}  // namespace
}  // namespace velmora::logs::jsonl
