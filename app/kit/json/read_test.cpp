/*
 * Checks that JSON values are decoded strictly, so that a mismatch gives none or a failure instead
 * of a converted value. Single values go through asInteger, asBoolean and asText, members of an
 * object through ObjectReader, and lists through Wire. Each test parses its own JSON and shares no
 * state with the others.
 */
#include "kit/json/read.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::json {
namespace {

// None in expected means that the read must refuse the literal.
struct IntegerCase {
  const char* json;
  std::optional<std::int64_t> expected;
};

// The limits are tested one step apart: 9223372036854775807 is read and 9223372036854775808 is
// not, although it would fit an unsigned type. 7.0 and 7e0 are refused because the parser stores
// them as floating point, even though their value is whole.
TEST(StrictJSON, AnIntegerIsAnIntegerLiteralThatFitsSixtyFourBits) {
  for (const IntegerCase& c : std::vector<IntegerCase>{
           {"7", 7},
           {"-7", -7},
           {"0", 0},
           {"9223372036854775807", INT64_MAX},
           {"-9223372036854775808", INT64_MIN},
           {"9223372036854775808", std::nullopt},
           {"18446744073709551616", std::nullopt},
           {"7.0", std::nullopt},
           {"7.5", std::nullopt},
           {"7e0", std::nullopt},
           {"\"7\"", std::nullopt},
           {"true", std::nullopt},
           {"null", std::nullopt},
           {"[7]", std::nullopt},
       }) {
    // The cases share one loop, so the trace names the literal that failed.
    SCOPED_TRACE(c.json);
    EXPECT_EQ(asInteger(nlohmann::json::parse(c.json)), c.expected);
  }
}

TEST(StrictJSON, ABooleanAndATextAreNeverCoerced) {
  EXPECT_EQ(asBoolean(nlohmann::json::parse("true")), true);
  EXPECT_EQ(asBoolean(nlohmann::json::parse("false")), false);
  EXPECT_EQ(asBoolean(nlohmann::json::parse("1")), std::nullopt);
  EXPECT_EQ(asBoolean(nlohmann::json::parse("\"true\"")), std::nullopt);
  EXPECT_EQ(asText(nlohmann::json::parse("\"é\"")), QStringLiteral("é"));
  EXPECT_EQ(asText(nlohmann::json::parse("5")), std::nullopt);
}

TEST(StrictJSON, ReadsMembersAsRequiredOptionalOrDefaulted) {
  const auto object = nlohmann::json::parse(R"({"a":"x","n":null,"i":3,"bad":"3","extra":{}})");
  ObjectReader r(object);
  EXPECT_EQ(r.required<QString>("a"), "x");
  EXPECT_EQ(r.optional<QString>("n"), std::nullopt);
  EXPECT_EQ(r.optional<QString>("missing"), std::nullopt);
  // Null takes the default 9, while the 3 that is present is kept.
  EXPECT_EQ(r.valueOr<std::int64_t>("n", 9), 9);
  EXPECT_EQ(r.valueOr<std::int64_t>("i", 9), 3);
  EXPECT_TRUE(r.ok());
  // The member holds the text "3", so even an optional read fails; being allowed to be absent does
  // not loosen the type.
  r.optional<std::int64_t>("bad");
  EXPECT_FALSE(r.ok());

  // A new reader is needed because the first has already failed and could not show what this read
  // does.
  ObjectReader missing(object);
  missing.required<QString>("n");
  EXPECT_FALSE(missing.ok());
  EXPECT_FALSE(ObjectReader(nlohmann::json::parse("[]")).ok());
}

TEST(StrictJSON, AListFailsWithAnyOfItsElements) {
  EXPECT_TRUE(Wire<std::vector<QString>>::decode(nlohmann::json::parse(R"(["a","b"])")).has_value());
  EXPECT_FALSE(Wire<std::vector<QString>>::decode(nlohmann::json::parse(R"(["a",1])")).has_value());
  EXPECT_FALSE(Wire<std::vector<QString>>::decode(nlohmann::json::parse(R"("a")")).has_value());
  EXPECT_EQ(Wire<std::vector<std::vector<QString>>>::name(), "Array<Array<String>>");
}

}  // namespace
}  // namespace velmora::kit::json
