/*
 * Pins the exact bytes of the compact writer (key order, escapes, bad UTF-8) and the empty-string
 * fallback of the member reader.
 */
#include "json/write.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json/member.hpp"

namespace velmora {
namespace {

TEST(CompactJson, SortsKeysByBytesAtEveryLevel) {
  nlohmann::json value = nlohmann::json::object();
  value["b"] = 1;
  // Z (0x5A) sorts before y (0x79) and z (0x7A), and é, which starts with 0xC3, comes last only
  // because bytes compare as unsigned.
  value["a"] = nlohmann::json{{"z", true}, {"Z", nullptr}, {"\xC3\xA9", 2}, {"y", nlohmann::json::array({3, "x"})}};
  value["B"] = "upper";
  EXPECT_EQ(json::compact(value), "{\"B\":\"upper\",\"a\":{\"Z\":null,\"y\":[3,\"x\"],\"z\":true,\"\xC3\xA9\":2},\"b\":1}");
}

TEST(CompactJson, EscapesOnlyWhatJsonRequires) {
  // The slash, DEL, U+2028 and é must stay raw; the quote, the backslash and the control
  // characters below 0x20 are escaped.
  const nlohmann::json value = std::string("q\"b\\n\n\t\x01/\x7F\xE2\x80\xA8\xC3\xA9");
  EXPECT_EQ(json::compact(value), "\"q\\\"b\\\\n\\n\\t\\u0001/\x7F\xE2\x80\xA8\xC3\xA9\"");
}

TEST(CompactJson, InvalidUtf8IsReplacedNotThrown) {
  const nlohmann::json value = std::string("ok\xFFok");
  EXPECT_EQ(json::compact(value), "\"ok\xEF\xBF\xBDok\"");
}

TEST(JsonText, StringMemberOrEmpty) {
  const auto value = nlohmann::json::parse(R"({"s":"x","n":1,"null":null})");
  EXPECT_EQ(text(value, "s"), "x");
  EXPECT_EQ(text(value, "n"), "");
  EXPECT_EQ(text(value, "null"), "");
  EXPECT_EQ(text(value, "missing"), "");
  EXPECT_EQ(text(nlohmann::json::array({"s"}), "s"), "");
}

}  // namespace
}  // namespace velmora
