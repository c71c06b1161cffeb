#include "json_escapes.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <velmora_redact/samples.hpp>

namespace velmora_redact {
namespace {

// A JSON string value around `content`, written with the serialiser's escapes.
std::string json_string(std::string_view content) { return nlohmann::json(std::string(content)).dump(); }

TEST(JsonEscapes, APieceNeverTakesPartOfAnEscape) {
  struct Case {
    std::string_view name;
    std::string json;
    std::vector<Finding> pieces;
    std::vector<Finding> kept;
  };
  const std::string json = R"("a\nb\u001bc\\nd")";  // a, \n, b, \u001b, c, \\, n, d
  const Case cases[] = {
      // The letter of "\n" taken into a match: the piece begins after the escape.
      {"begins on an escape's letter", json, {{3, 5, Kind::high_entropy}}, {{4, 5, Kind::high_entropy}}},
      {"begins inside \\u001b", json, {{7, 12, Kind::high_entropy}}, {{11, 12, Kind::high_entropy}}},
      {"ends inside \\u001b", json, {{4, 8, Kind::email}}, {{4, 5, Kind::email}}},
      // After "\\" the "n" is a letter of the text, not of an escape.
      {"a letter after an escaped backslash", json, {{14, 16, Kind::email}}, {{14, 16, Kind::email}}},
      {"a whole escape", json, {{1, 5, Kind::email}}, {{1, 5, Kind::email}}},
      {"nothing left", json, {{2, 3, Kind::email}, {7, 10, Kind::phone}}, {}},
  };
  for (Case c : cases) {
    keep_escapes_whole(c.json, c.pieces);
    EXPECT_EQ(c.pieces, c.kept) << c.name;
  }
}

// A line break before 31 characters of a random run: the serialised body's "n" of "\n" makes
// the run 32 long, which the high-entropy row matches.
TEST(JsonEscapes, TheBodyKeepsItsLineBreakAndGainsNoBackslash) {
  const std::string run = samples::random_run("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 31, 5);
  std::string json = json_string("len 31 next line:\n" + run + "\nend");
  auto pieces = redact_json_in_place(json, false);
  ASSERT_TRUE(pieces.has_value());
  ASSERT_TRUE(nlohmann::json::accept(json)) << json;
  EXPECT_EQ(nlohmann::json::parse(json).get<std::string>(), "len 31 next line:\n[REDACTED:high_entropy]\nend");

  std::string text = json_string("len 31 next line:\n" + run + "\nend");
  ASSERT_TRUE(redact_in_place(text, false).has_value());
  EXPECT_FALSE(nlohmann::json::accept(text)) << "the plain redaction splits the escape";
}

}  // namespace
}  // namespace velmora_redact
