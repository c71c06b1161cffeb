/*
 * Checks the records about identity: access tokens, the device sign-in reply, a poll's outcome and
 * the signed-in account. Decoding is tested with tables that pair a JSON text with whether it must
 * decode, so each failing row shows one way a reply can be wrong. The other tests build or change
 * a record by hand and check the text, date or address derived from it. Much of this turns on the
 * difference between an absent field and an empty one.
 */
#include "kit/api/records/me.hpp"

#include <gtest/gtest.h>

#include "kit/api/records/device.hpp"
#include "kit/api/records/tokens.hpp"
#include "kit/api/testing/decode_json.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::api {
namespace {

using testing::decodesAsTabled;
using testing::decodeJson;

TEST(TokenRecords, DecodeStrictly) {
  // A null is fine for the optional scopes and date but not for the required prefix. A single
  // string is not accepted where a list of scopes is expected.
  EXPECT_TRUE(decodesAsTabled<TokensEnvelope>({
           {R"({"tokens":[{"prefix":"vlm_ab","name":"ci"}]})", true},
           {R"({"tokens":[{"prefix":"vlm_ab","name":"ci","scopes":null,"created_at":null}]})", true},
           {R"({"tokens":[{"prefix":"vlm_ab"}]})", false},
           {R"({"tokens":[{"prefix":null,"name":"ci"}]})", false},
           {R"({"tokens":[{"prefix":"p","name":"n","scopes":"read"}]})", false},
           {R"({})", false},
  }));
}

TEST(TokenRecords, ScopeLabelAndDate) {
  // Absent scopes mean no restriction and read "Full access". The empty list further down is a
  // different case and gives an empty label.
  EXPECT_EQ((TokenSummary{.prefix = "p", .name = "n"}).scopeLabel(), "Full access");
  EXPECT_EQ((TokenSummary{.prefix = "p", .name = "n", .scopes = std::vector<QString>{"read", "write"}}).scopeLabel(),
            "read, write");
  EXPECT_EQ((TokenSummary{.prefix = "p", .name = "n", .scopes = std::vector<QString>{"read"}}).scopeLabel(), "read");
  EXPECT_EQ((TokenSummary{.prefix = "p", .name = "n", .scopes = std::vector<QString>{}}).scopeLabel(), "");
  const TokenSummary dated{.prefix = "p", .name = "n", .createdAt = "2024-05-01T10:00:00.250Z"};
  const TokenSummary plain{.prefix = "p", .name = "n", .createdAt = "2024-05-01T10:00:00Z"};
  // The fraction of a second is optional when parsing but is kept: the two times lie 250 ms apart.
  EXPECT_EQ(plain.createdDate()->msecsTo(*dated.createdDate()), 250);
  // A date without a time is not accepted and gives no value.
  EXPECT_EQ((TokenSummary{.prefix = "p", .name = "n", .createdAt = "2024-05-01"}).createdDate(), std::nullopt);
}

TEST(DeviceAuthorizationRecord, DecodesAndChoosesWhatToOpen) {
  EXPECT_TRUE(decodesAsTabled<DeviceAuthorization>({
           {R"({"device_code":"d","user_code":"u","verification_uri":"https://v"})", true},
           {R"({"device_code":"d","verification_uri":"https://v"})", false},
           {R"({"device_code":"d","user_code":"u","verification_uri":"https://v","interval":"5"})", false},
  }));
  DeviceAuthorization authorization{.deviceCode = "d", .userCode = "u", .verificationUri = "https://v.test/device"};
  EXPECT_EQ(authorization.openURL(), QUrl("https://v.test/device"));
  authorization.verificationUriComplete = "https://v.test/device?code=u";
  EXPECT_EQ(authorization.openURL(), QUrl("https://v.test/device?code=u"));
  // An empty complete address still takes precedence, so nothing is opened even though the plain
  // address is valid.
  authorization.verificationUriComplete = "";
  EXPECT_EQ(authorization.openURL(), std::nullopt);
}

TEST(DevicePollValue, ComparesAndNeverPrintsTheToken) {
  // Equality includes the token, so two issued results with different tokens differ.
  EXPECT_NE(DevicePoll::issued("a"), DevicePoll::issued("b"));
  EXPECT_EQ(DevicePoll::issued("a"), DevicePoll::issued("a"));
  EXPECT_EQ(DevicePoll::pending(), DevicePoll::pending());
  EXPECT_NE(DevicePoll::pending(), DevicePoll::slowDown());
  EXPECT_EQ(DevicePoll::issued("vlm_secret").description(), "issued(<redacted>)");
  // Takes the path a failed assertion would take, to show that test output does not reveal the
  // token either.
  EXPECT_EQ(::testing::PrintToString(DevicePoll::issued("vlm_secret")), "issued(<redacted>)");
  EXPECT_EQ(DevicePoll::slowDown().description(), "slow_down");
  EXPECT_EQ(DevicePoll::pending().description(), "pending");
}

// A full reply that leaves out the credential's scopes; the tests below start from it.
constexpr const char* meJson = R"({
  "workspace":{"id":"ws1","name":"Acme"},
  "principal":{"kind":"user","id":"u1","name":"Ada","role":"owner","avatar_url":"/avatars/u1.png"},
  "credential":{"kind":"token","prefix":"vlm_ab"}})";

TEST(MeRecord, DecodesStrictly) {
  // The failing rows lack, in turn, the credential, the principal's kind and the owner's name; the
  // last has scopes that are not a list.
  EXPECT_TRUE(decodesAsTabled<Me>({
           {meJson, true},
           {R"({"workspace":{"id":"w","name":"n"},"principal":{"kind":"k","id":"i","name":"n"}})", false},
           {R"({"workspace":{"id":"w","name":"n"},"principal":{"id":"i","name":"n"},"credential":{"kind":"t"}})",
            false},
           {R"({"workspace":{"id":"w","name":"n"},"principal":{"kind":"agent","id":"i","name":"n",
               "on_behalf_of":{"id":"o"}},"credential":{"kind":"t"}})",
            false},
           {R"({"workspace":{"id":"w","name":"n"},"principal":{"kind":"k","id":"i","name":"n"},
               "credential":{"kind":"t","scopes":"read"}})",
            false},
  }));
  EXPECT_EQ(decodeJson<Me>(meJson)->credential.scopes, std::nullopt);
}

TEST(MeRecord, Labels) {
  // One record is changed step by step, so each expectation depends on the changes before it and
  // the order matters.
  Me me = *decodeJson<Me>(meJson);
  EXPECT_EQ(me.principalLabel(), QStringLiteral("Ada \u00B7 owner"));
  // An empty role still counts as present, so the separator stays with nothing after it; resetting
  // the role removes both.
  me.principal.role = "";
  EXPECT_EQ(me.principalLabel(), QStringLiteral("Ada \u00B7 "));
  me.principal.role.reset();
  EXPECT_EQ(me.principalLabel(), "Ada");
  // The kind is compared with case: "Agent" is treated like a user and shows its role.
  me.principal.kind = "Agent";
  me.principal.role = "bot";
  EXPECT_EQ(me.principalLabel(), QStringLiteral("Ada \u00B7 bot"));
  // A true agent shows no role, although "bot" is still set.
  me.principal.kind = "agent";
  EXPECT_EQ(me.principalLabel(), "Ada (agent)");
  me.principal.onBehalfOf = Me::Principal::Owner{.id = "o1", .name = "Grace"};
  EXPECT_EQ(me.principalLabel(), "Ada (agent for Grace)");
  // An empty owner name falls back to the owner's id, and an empty principal name likewise to the
  // principal's.
  me.principal.onBehalfOf->name = "";
  EXPECT_EQ(me.principalLabel(), "Ada (agent for o1)");
  me.principal.name = "";
  EXPECT_EQ(me.principalLabel(), "u1 (agent for o1)");

  EXPECT_EQ(me.workspaceLabel(), "Acme (ws1)");
  // Without a name the id stands alone, not in parentheses.
  me.workspace.name = "";
  EXPECT_EQ(me.workspaceLabel(), "ws1");
}

TEST(MeRecord, AvatarResolvesAgainstTheBase) {
  Me me = *decodeJson<Me>(meJson);
  // The base has a path of its own to show that a leading slash replaces it entirely:
  // "/app/settings" leaves no trace in the result.
  const QUrl base("https://brain.test/app/settings");
  EXPECT_EQ(me.avatarURL(base), QUrl("https://brain.test/avatars/u1.png"));
  // An absolute address ignores the base, host included.
  me.principal.avatarURL = "https://cdn.test/a.png";
  EXPECT_EQ(me.avatarURL(base), QUrl("https://cdn.test/a.png"));
  me.principal.avatarURL.reset();
  EXPECT_EQ(me.avatarURL(base), std::nullopt);
}

}  // namespace
}  // namespace velmora::kit::api
