/*
 * Feeds raw strings through the escape repair and compares each result, so that both the doubling
 * and the leaving alone are pinned.
 */
#include "kit/sessions/session_show.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit {
namespace {

TEST(RepairEscapes, DoublesOnlyStrayBackslashes) {
  struct Case {
    QString input;
    QString expected;
  };
  // In `\\\q` the first two backslashes pair up and the third is stray, so four come out.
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

}  // namespace
}  // namespace velmora::kit
