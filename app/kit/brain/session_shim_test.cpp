/*
 * Checks how BrainWeb::sessionShim turns a session document into a smaller one, where a principal
 * of kind "member" becomes a "member" object beside the workspace. A helper parses the returned
 * bytes so that content is compared as JSON values, and the other tests look at the raw result for
 * layout and refusals.
 */
#include "kit/brain/brain_web.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace velmora::kit::brain {
namespace {

std::optional<nlohmann::json> shim(const char* body) {
  const auto bytes = BrainWeb::sessionShim(QByteArray(body));
  if (!bytes) return std::nullopt;
  return nlohmann::json::parse(bytes->toStdString());
}

TEST(BrainSessionShim, KeepsTheMemberFieldsThatAreSet) {
  // The workspace passes through whole, "extra" included, while the null display_name, the kind
  // and the email are gone from the member.
  const auto document = shim(R"({"workspace": {"id": "w1", "name": "Acme", "extra": [1]},
      "principal": {"kind": "member", "id": "m1", "name": "Ann", "display_name": null, "role": "admin", "email": "a@x"}})");
  ASSERT_TRUE(document);
  EXPECT_EQ(*document, nlohmann::json::parse(R"({"workspace": {"id": "w1", "name": "Acme", "extra": [1]},
      "member": {"id": "m1", "name": "Ann", "role": "admin"}, "is_owner": false})"));
}

TEST(BrainSessionShim, IsCompact) {
  const auto bytes = BrainWeb::sessionShim(R"({"workspace": {}, "principal": {"kind": "member"}})");
  ASSERT_TRUE(bytes);
  // No key or value here holds a space, so a space could only come from formatting.
  EXPECT_FALSE(bytes->contains(' '));
  EXPECT_FALSE(bytes->contains('\n'));
}

TEST(BrainSessionShim, NothingWithoutAMemberSession) {
  for (const char* body : {"", "not json", "[]", R"({"principal": {"kind": "member"}})",
                           R"({"workspace": [], "principal": {"kind": "member"}})",
                           R"({"workspace": {}, "principal": "member"})",
                           R"({"workspace": {}, "principal": {"kind": "token"}})",
                           R"({"workspace": {}, "principal": {}})"}) {
    EXPECT_FALSE(BrainWeb::sessionShim(QByteArray(body))) << body;
  }
}

}  // namespace
}  // namespace velmora::kit::brain
