/*
 * Checks the count and boolean readers on small parsed documents, so each value arrives in the
 * number type the parser itself picks for it.
 */
#include "json/tolerant.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace velmora::json {
namespace {

using nlohmann::json;

TEST(TolerantMembers, ACountIsANonNegativeIntegerOfAtMost64Bits) {
  const struct {
    const char* value;
    std::optional<std::uint64_t> count;
  } cases[] = {
      {"3", 3},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615ULL},
      {"18446744073709551616", std::nullopt},  // 2^64 reads as a float
      {"1.0", std::nullopt},
      {"1.5", std::nullopt},
      {"-1", std::nullopt},
      {"\"3\"", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
  };
  // Each literal is spliced in as it stands: `"3"` brings its own quotes and parses as a string,
  // while 3 parses as a number.
  for (const auto& c : cases) {
    EXPECT_EQ(count(json::parse(std::string("{\"n\":") + c.value + "}"), "n"), c.count) << c.value;
  }
  // An array and an empty object fail in the lookup itself, before any type test.
  EXPECT_EQ(count(json::parse("[1]"), "n"), std::nullopt);
  EXPECT_EQ(count(json::parse("{}"), "n"), std::nullopt);
}

TEST(TolerantMembers, OnlyTheBooleanTrueIsTrue) {
  for (const char* value : {"false", "null", "\"true\"", "1"}) {
    EXPECT_FALSE(is_true(json::parse(std::string("{\"b\":") + value + "}"), "b")) << value;
  }
  EXPECT_TRUE(is_true(json::parse(R"({"b":true})"), "b"));
}

}  // namespace
}  // namespace velmora::json
