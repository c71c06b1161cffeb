/*
 * Asks raw_member for `id` in a table of small JSON texts and compares the exact slice returned,
 * or its absence.
 */
#include "mcp/raw_member.hpp"

#include <gtest/gtest.h>

namespace velmora::mcp {
namespace {

TEST(RawMember, TheMembersTextAsWritten) {
  // 18446744073709551616 is one more than a 64-bit unsigned integer holds, so it comes through
  // intact only as text.
  const struct {
    const char* object;
    std::optional<std::string_view> id;
  } cases[] = {
      {R"({"id":18446744073709551616})", "18446744073709551616"},
      {R"( { "id" :	-0 , "m":1 } )", "-0"},
      {R"({"x":"\"id\":1","id":"a}b\"]"})", R"("a}b\"]")"},
      {R"({"x":{"id":1},"y":[{"id":2}],"id":[1,{"z":"]"}]})", R"([1,{"z":"]"}])"},
      {R"({"id":1,"id":2.50})", "2.50"},
      {R"({"\u0069d":true,"i\"d":3})", "true"},
      {R"({"idx":1,"ID":2})", std::nullopt},
      {R"({})", std::nullopt},
      {R"([{"id":1}])", std::nullopt},
      {R"("id")", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(raw_member(c.object, "id"), c.id) << c.object;
}

}  // namespace
}  // namespace velmora::mcp
