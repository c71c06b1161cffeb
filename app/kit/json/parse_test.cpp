/*
 * Checks that parse keeps number kinds apart, agrees with nlohmann's own reader on nested data,
 * and returns none for malformed text.
 */
#include "kit/json/parse.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::json {
namespace {

TEST(JSONParse, KeepsTheKindOfEveryNumber) {
  const auto value = parse(R"({"i":7,"n":-7,"f":7.0,"e":7e0,"u":9223372036854775808,"s":"7","b":true,"z":null})");
  ASSERT_TRUE(value.has_value());
  // nlohmann calls unsigned numbers integers too, so the second test is what proves 7 is signed.
  EXPECT_TRUE(value->at("i").is_number_integer() && !value->at("i").is_number_unsigned());
  EXPECT_EQ(value->at("n").get<std::int64_t>(), -7);
  EXPECT_TRUE(value->at("f").is_number_float());
  EXPECT_TRUE(value->at("e").is_number_float());
  // This is 2^63, one more than int64 can hold.
  EXPECT_TRUE(value->at("u").is_number_unsigned());
  EXPECT_TRUE(value->at("s").is_string());
  EXPECT_TRUE(value->at("b").is_boolean());
  EXPECT_TRUE(value->at("z").is_null());
  EXPECT_EQ(*parse(R"([1,[2,{"a":"é"}]])"), nlohmann::json::parse(R"([1,[2,{"a":"é"}]])"));
}

TEST(JSONParse, RefusesWhatIsNotJSON) {
  // The last text is 2^64, one past the uint64 range.
  for (const char* text : {"", "  ", "not json", "{} x", "{\"a\":}", "[1,]", "\"\xff\"", "18446744073709551616"}) {
    EXPECT_EQ(parse(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace velmora::kit::json
