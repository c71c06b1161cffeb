/*
 * These tests cover the repair of stray backslashes on its own, then the decoding of a show result
 * and the choice between its record and its body. The last table runs the whole path from JSON
 * text to the first turn's text.
 */
#include "kit/cli_records/session_show.hpp"
#include "kit/json/read_map.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::sessions {
namespace {

TEST(RepairEscapes, DoublesOnlyStrayBackslashes) {
  struct Case {
    QString input;
    QString expected;
  };
  for (const Case& c : std::vector<Case>{
           {R"(\q)", R"(\\q)"},
           {R"(\\\q)", R"(\\\\q)"},
           {R"(\\q)", R"(\\q)"},
           {R"(C:\Users\x)", R"(C:\\Users\\x)"},
           {R"(\" \\ \/ \b \f \n \r \t \u00e9 \u12)", R"(\" \\ \/ \b \f \n \r \t \u00e9 \u12)"},
           {R"(end\)", R"(end\\)"},
           {R"(end\\\)", R"(end\\\\)"},
           {R"({"valid":"json \n"})", R"({"valid":"json \n"})"},
           {"", ""},
       }) {
    EXPECT_EQ(SessionShow::repairEscapes(c.input), c.expected) << c.input.toStdString();
  }
}

std::optional<SessionShow> show(const char* json) {
  const auto decoded = json::decodeDocument<SessionShow>(QByteArray(json));
  if (!decoded) return std::nullopt;
  return *decoded;
}

TEST(SessionShowResult, Defaults) {
  EXPECT_EQ(show("{}"), SessionShow{});
  EXPECT_EQ(show(R"({"file":null,"opted_in":null,"redacted":null,"record":null,"body":null})"), SessionShow{});
  EXPECT_FALSE(show(R"({"redacted":"3"})"));
  // A malformed record fails the whole result; the body is no substitute for it.
  EXPECT_FALSE(show(R"({"record":{"agent":5},"body":"{}"})"));
  EXPECT_FALSE(show("[]"));
}

TEST(SessionShowResult, DisplayRecord) {
  // Bodies are escaped twice. Decoding the outer JSON turns \\U into \U, the repair doubles it
  // again, and the second decode restores the path with single backslashes.
  const struct {
    const char* name;
    const char* json;
    std::optional<const char*> text;  // the first turn's text of the shown record
  } cases[] = {
      {"a Windows path in the body", R"({"record":null,"body":"{\"turns\":[{\"text\":\"C:\\Users\\x\"}]}"})", R"(C:\Users\x)"},
      {"the record wins over the body", R"({"record":{"turns":[{"text":"parsed"}]},"body":"{\"turns\":[{\"text\":\"body\"}]}"})", "parsed"},
      {"no body", R"({"record":null})", std::nullopt},
      {"plain text body", R"({"body":"not json"})", std::nullopt},
      {"a bad unicode escape stays bad", R"({"body":"{\"turns\":[{\"text\":\"\\u12\"}]}"})", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto result = show(c.json);
    ASSERT_TRUE(result) << c.name;
    const auto shown = result->displayRecord();
    if (!c.text) {
      EXPECT_FALSE(shown) << c.name;
      continue;
    }
    ASSERT_TRUE(shown && !shown->turns.empty()) << c.name;
    EXPECT_EQ(shown->turns[0].text, QString::fromUtf8(*c.text)) << c.name;
  }
}

}  // namespace
}  // namespace velmora::kit::sessions
