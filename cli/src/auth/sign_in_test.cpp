/*
 * Tests sign-in and sign-out against a fake service, an in-memory keychain and a clock that
 * records its sleeps. The SignIn fixture scripts the device reply and the poll replies, runs one
 * login and captures both output streams; the tests then compare sleeps, requests, stored items
 * and printed text. The logout test and the plain-http test need no service, so they put a store
 * directly over a memory keychain.
 */
#include "auth/sign_in.hpp"

#include <gtest/gtest.h>

#include "support/error_printer.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_service.hpp"

namespace velmora::auth {
namespace {

using std::chrono::seconds;
using testing::FakeClock;
using testing::FakeService;
using testing::Reply;

const Reply kPending = Reply::json(400, R"({"error":"authorization_pending"})");
const Reply kSlowDown = Reply::json(400, R"({"error":"slow_down"})");
const Reply kToken = Reply::json(200, R"({"access_token":"tok-9","token_type":"Bearer"})");

// One sign-in against the fake service, with an in-memory keychain and a fake clock.
struct SignIn {
  FakeService service;
  FakeClock fake;
  MemoryKeychain keychain;
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> vars;
  std::string out, err;

  // The lambda holds this and the result points at the keychain member, so the Sources must not
  // outlive the fixture. Variables are looked up at each call, so a test can set them up to the
  // moment it calls run.
  Sources sources() {
    return Sources{[this](std::string_view n) -> std::optional<std::string> {
                     auto it = vars.find(n);
                     return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
                   },
                   &keychain};
  }

  // Set vars and keychain.fail before calling this. The suffix is appended to the service address,
  // to sign in with another spelling of the same address.
  Result<> run(const std::string& device_reply, std::vector<Reply> polls, bool json = false,
               const std::string& suffix = "") {
    service.on("POST", "/v1/device-auth/code", Reply::json(200, device_reply));
    service.on("POST", "/v1/device-auth/token", std::move(polls));
    KeyringStore store(sources());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    auto result = login(service.url() + suffix, Out{json}, store, api::Settings{seconds(5), fake.clock(), {}});
    // Both captures end before the result is returned, so output from the test's own assertions is
    // not swallowed.
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    return result;
  }

  // Looks under the service address without any suffix, so a token is found only if login reduced
  // the address to that form.
  std::optional<std::string> stored() const {
    const auto it = keychain.items.find({"app.velmora.cli", service.url()});
    return it == keychain.items.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

constexpr char kDevice[] = R"({"device_code":"dc","user_code":"WXYZ-1234","verification_uri":"https://v.example/device"})";

TEST(Login, PollsUntilApprovedAndStoresTheToken) {
  SignIn s;
  // Signs in with a trailing slash on the address; the stored() check below then shows that the
  // slash is not part of the key.
  ASSERT_TRUE(s.run(kDevice, {kPending, kSlowDown, kSlowDown, kToken}, false, "/"));
  EXPECT_EQ(s.err, "Open https://v.example/device and enter the code: WXYZ-1234\n");
  EXPECT_EQ(s.out, "Logged in.\n");
  EXPECT_EQ(s.stored(), "tok-9");
  // Each sleep comes before its poll. The first pending answer keeps 5 s, and each slow_down adds
  // 5 s to the next wait, giving 5, 5, 10 and 15.
  EXPECT_EQ(s.fake.sleeps, (std::vector<std::chrono::nanoseconds>{seconds(5), seconds(5), seconds(10), seconds(15)}));
  const auto code = s.service.requests("POST", "/v1/device-auth/code").at(0);
  EXPECT_EQ(code.body, R"({"client_id":"velmora-cli"})");
  // There is no token yet when the code is requested, so the request must not carry one.
  EXPECT_FALSE(code.has_header("Authorization"));
}

TEST(Login, JsonModePromptLineAndResult) {
  SignIn s;
  ASSERT_TRUE(s.run(kDevice, {kToken}, true));
  // The whole line is compared, including the null for the complete address that the device reply
  // lacks.
  EXPECT_EQ(s.err, R"({"user_code":"WXYZ-1234","verification_uri":"https://v.example/device","verification_uri_complete":null})"
                   "\n");
  EXPECT_EQ(s.out, "{\"logged_in\":true}\n");

  SignIn complete;
  ASSERT_TRUE(complete.run(
      R"({"device_code":"dc","user_code":"C","verification_uri":"https://v","verification_uri_complete":"https://v?c=C"})",
      {kToken}, false));
  // With a complete address the plain prompt shows that one in place of the short one.
  EXPECT_EQ(complete.err, "Open https://v?c=C and enter the code: C\n");
}

TEST(Login, IntervalAndLifetimeAreClamped) {
  // An interval of 1 is raised to the minimum of 5 and 7 is kept; 2.5 and -1 are not usable
  // integers, so the default of 5 stays. One pending answer before the token gives two sleeps per
  // case.
  const struct {
    const char* extra;
    std::vector<int> sleeps;
  } cases[] = {
      {R"("interval":1)", {5, 5}},
      {R"("interval":7)", {7, 7}},
      {R"("interval":2.5)", {5, 5}},
      {R"("interval":-1)", {5, 5}},
  };
  for (const auto& c : cases) {
    SignIn s;
    const std::string reply = std::string(R"({"device_code":"d","user_code":"u","verification_uri":"v",)") + c.extra + "}";
    ASSERT_TRUE(s.run(reply, {kPending, kToken}));
    std::vector<std::chrono::nanoseconds> expect;
    for (int n : c.sleeps) expect.push_back(seconds(n));
    EXPECT_EQ(s.fake.sleeps, expect) << c.extra;
  }
}

TEST(Login, ExpiresAtTheDeadline) {
  SignIn zero;
  // With a lifetime of 0 the deadline equals the current time, so login ends before any sleep or
  // poll, although a token is waiting.
  auto r0 = zero.run(R"({"device_code":"d","user_code":"u","verification_uri":"v","expires_in":0})", {kToken});
  EXPECT_EQ(r0.error(), CliError::other("the device code expired before it was approved"));
  EXPECT_TRUE(zero.service.requests("POST", "/v1/device-auth/token").empty());

  SignIn short_lived;
  // One pending reply is scripted for three polls, so the test relies on the fake service
  // repeating its last reply.
  auto r1 = short_lived.run(R"({"device_code":"d","user_code":"u","verification_uri":"v","expires_in":12})", {kPending});
  EXPECT_EQ(r1.error(), CliError::other("the device code expired before it was approved"));
  // After two full waits 10 of the 12 seconds are gone, so the third wait is cut to 2.
  EXPECT_EQ(short_lived.fake.sleeps, (std::vector<std::chrono::nanoseconds>{seconds(5), seconds(5), seconds(2)}));

  SignIn capped;
  // The lifetime of 999999 is capped at 86400 seconds, and 86400 / 3600 gives 24 waits.
  auto r2 = capped.run(R"({"device_code":"d","user_code":"u","verification_uri":"v","expires_in":999999,"interval":3600})",
                       {kPending});
  ASSERT_FALSE(r2);
  EXPECT_EQ(capped.fake.sleeps.size(), 24u);  // 24 hours of hourly polls

  // An interval longer than the code lives waits out the code once instead of overflowing
  // into no wait at all (a tight poll loop).
  SignIn huge;
  // The largest unsigned 64-bit value is clamped to 86400 and then cut to the 10 seconds left,
  // which makes one sleep and one poll.
  auto r4 = huge.run(R"({"device_code":"d","user_code":"u","verification_uri":"v","expires_in":10,)"
                     R"("interval":18446744073709551615})",
                     {kPending});
  EXPECT_EQ(r4.error(), CliError::other("the device code expired before it was approved"));
  EXPECT_EQ(huge.fake.sleeps, std::vector<std::chrono::nanoseconds>{seconds(10)});
  EXPECT_EQ(huge.service.requests("POST", "/v1/device-auth/token").size(), 1u);

  SignIn fallback;
  auto r3 = fallback.run(R"({"device_code":"d","user_code":"u","verification_uri":"v","interval":600})", {kPending});
  // The interval equals the default lifetime, so the first wait already reaches the deadline.
  EXPECT_EQ(fallback.fake.sleeps, std::vector<std::chrono::nanoseconds>{seconds(600)});  // default lifetime 600 s
}

TEST(Login, FailuresStoreNothing) {
  // The prompted flag separates the cases that fail while the device reply is read, before the
  // user sees anything, from those that fail while polling.
  const struct {
    std::string device;
    std::vector<Reply> polls;
    std::string error;
    bool prompted;
  } cases[] = {
      {R"({"device_code":"d","verification_uri":"v"})", {kToken}, "Other(\"the server's device response had no user_code\")", false},
      {R"({"user_code":"u","verification_uri":"v"})", {kToken}, "Other(\"the server's device response had no device_code\")", false},
      {R"({"device_code":"d","user_code":"u","verification_uri":5})", {kToken},
       "Other(\"the server's device response had no verification_uri\")", false},
      {kDevice, {kPending, Reply::json(400, R"({"error":"access_denied"})")}, "Other(\"the authorization was denied\")", true},
      {kDevice, {Reply::json(400, R"({"error":"expired_token"})")}, "Other(\"the device code expired before it was approved\")", true},
      {kDevice, {Reply::json(400, R"({"error":"invalid_grant"})")}, "Api(\"the server refused the token poll: invalid_grant\")", true},
      {kDevice, {Reply::json(200, R"({"access_token":""})")},
       "Api(\"the server issued an empty token — try `velmora login` again\")", true},
  };
  for (const auto& c : cases) {
    SignIn s;
    auto result = s.run(c.device, c.polls);
    ASSERT_FALSE(result) << c.error;
    // The debug text includes the error's kind, so Other and Api are told apart as well as the
    // message.
    EXPECT_EQ(result.error().debug(), c.error);
    EXPECT_EQ(!s.err.empty(), c.prompted) << c.error;
    // Standard output stays empty, as the success line must not appear for a failed sign-in.
    EXPECT_EQ(s.out, "");
    EXPECT_TRUE(s.keychain.items.empty());
  }
}

// The reachable() check lets a switched-off keychain pass, so the device flow runs to its end and
// the error comes from the store.
TEST(Login, KeychainOffFailsOnlyAtStoring) {
  SignIn s;
  s.vars["VELMORA_NO_KEYCHAIN"] = "1";
  auto result = s.run(kDevice, {kToken});
  EXPECT_EQ(result.error(), CliError::other("the OS keychain is off for this run (VELMORA_NO_KEYCHAIN=1)"));
  // One poll shows that the token had been fetched before the keychain was refused.
  EXPECT_EQ(s.service.requests("POST", "/v1/device-auth/token").size(), 1u);
  EXPECT_EQ(s.out, "");
}

TEST(Login, AnUnreachableKeyringStopsBeforeTheDeviceFlow) {
  SignIn s;
  // The probe fails with this too, so reachable() reports it with the token variables as the way
  // out.
  s.keychain.fail = velmora_keyring::Failure{velmora_keyring::Failure::Kind::Unavailable, "no session bus"};
  auto result = s.run(kDevice, {kToken});
  EXPECT_EQ(result.error(), CliError::other("the OS keychain is unavailable: no session bus — set `VELMORA_TOKEN` (or "
                                            "`VELMORA_TOKEN_<WORKSPACE>`) to a token from the web app, or run inside "
                                            "a desktop session"));
  // No request at all, not even for a device code, so there is no code the user could approve in
  // vain.
  EXPECT_TRUE(s.service.requests().empty());
  EXPECT_EQ(s.err, "");
}

TEST(Login, RefusesPlainHttpToAnotherHost) {
  MemoryKeychain keychain;
  // This environment reports each variable as unset, so the keychain counts as switched on.
  KeyringStore store(Sources{[](std::string_view) { return std::optional<std::string>(); }, &keychain});
  auto result = login("http://brain.example", Out{}, store, api::Settings{});
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().message().starts_with("refusing to sign in to http://brain.example")) << result.error().message();
}

TEST(Logout, ForgetsTheItemAndSucceedsWhenNothingIsStored) {
  MemoryKeychain keychain;
  keychain.items[{"app.velmora.cli", "https://a.example"}] = "t";
  // An item of another service, which logout must leave alone.
  keychain.items[{"app.velmora.mac", "https://a.example#w"}] = "w";
  const KeyringStore store(Sources{[](std::string_view) { return std::optional<std::string>(); }, &keychain});
  // The first round deletes the item; the second finds none and must print the same success.
  for (int i = 0; i < 2; ++i) {
    ::testing::internal::CaptureStdout();
    // Three trailing slashes must still lead to the item stored under the bare address.
    ASSERT_TRUE(logout("https://a.example///", Out{}, store));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Logged out.\n");
  }
  // What remains is the other service's item.
  EXPECT_EQ(keychain.items.size(), 1u);
  ::testing::internal::CaptureStdout();
  // JSON mode, again with nothing left to remove.
  ASSERT_TRUE(logout("https://a.example", Out{true}, store));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "{\"logged_out\":true}\n");
}

}  // namespace
}  // namespace velmora::auth
