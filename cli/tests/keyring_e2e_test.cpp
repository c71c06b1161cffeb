// Sign-in stores the token in the real keyring, commands use it, sign-out removes it.
#include <gtest/gtest.h>

#include <cstdlib>

#include <velmora_keyring/keyring.hpp>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"
#include "support/secret_service.hpp"

namespace velmora::testing {
namespace {

TEST(KeyringEndToEnd, LoginThenSearchThenLogout) {
  VELMORA_NEED_SECRET_SERVICE();
  FakeService service;
  service.on("POST", "/v1/device-auth/code",
             Reply::json(200, R"({"device_code":"dc","user_code":"ABCD-EFGH","verification_uri":"https://v/d","interval":0})"));
  service.on("POST", "/v1/device-auth/token", Reply::json(200, R"({"access_token":"kr-token"})"));
  service.on("GET", "/v1/search", Reply::json(200, R"({"results":[]})"));
  TempDir home;
  const auto velmora = [&](std::vector<std::string> args) {
    std::vector<std::string> argv = {"--api-url", service.url() + "/"};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options{bus_env()};
    options.env["HOME"] = home.path;
    return run_velmora(argv, options);
  };

  const RunResult login = velmora({"--json", "login"});
  ASSERT_EQ(login.status, 0) << login.err;
  EXPECT_EQ(login.err, R"({"user_code":"ABCD-EFGH","verification_uri":"https://v/d","verification_uri_complete":null})"
                       "\n");
  EXPECT_EQ(login.out, "{\"logged_in\":true}\n");
  EXPECT_EQ(velmora_keyring::lookup("app.velmora.cli", service.url()).value(), "kr-token");

  const RunResult search = velmora({"search", "x"});
  EXPECT_EQ(search.status, 0) << search.err;
  EXPECT_EQ(search.out, "No results.\n");
  EXPECT_EQ(service.requests("GET", "/v1/search").at(0).header("Authorization"), "Bearer kr-token");

  const RunResult logout = velmora({"logout"});
  EXPECT_EQ(logout.status, 0) << logout.err;
  EXPECT_EQ(logout.out, "Logged out.\n");
  EXPECT_EQ(velmora_keyring::lookup("app.velmora.cli", service.url()).value(), std::nullopt);

  const RunResult after = velmora({"search", "x"});
  EXPECT_EQ(after.status, 2);
  EXPECT_EQ(after.err, "error: not logged in — run `velmora login`\n");
}

TEST(KeyringLocked, ARefusedKeyringIsAFailureNotAMissingToken) {
  VELMORA_NEED_SECRET_SERVICE();
  if (std::getenv("VELMORA_KEYRING_MAY_LOCK") == nullptr) GTEST_SKIP() << "only the keyring_locked test may lock";
  ASSERT_TRUE(unlock_keyring());
  FakeService service;
  ASSERT_TRUE(velmora_keyring::store("app.velmora.cli", service.url(), "stored-token"));
  ASSERT_TRUE(lock_keyring());

  auto read = velmora_keyring::lookup("app.velmora.cli", service.url());
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, velmora_keyring::Failure::Kind::Locked);

  TempDir home;
  RunOptions options{bus_env()};
  options.env["HOME"] = home.path;
  const RunResult search = run_velmora({"--api-url", service.url(), "search", "x"}, options);
  EXPECT_EQ(search.status, 1);
  EXPECT_EQ(search.err, "error: could not read the OS keychain: the keyring is locked\n");
  EXPECT_TRUE(service.requests().empty());
  // Signing out cannot remove what the keyring keeps locked, and says so.
  const RunResult logout = run_velmora({"--api-url", service.url(), "logout"}, options);
  EXPECT_EQ(logout.status, 1);
  EXPECT_TRUE(logout.err.starts_with("error: could not update the OS keychain: ")) << logout.err;
  EXPECT_EQ(velmora_keyring::lookup("app.velmora.cli", service.url()).error().kind,
            velmora_keyring::Failure::Kind::Locked);
}

// A headless machine over SSH: no session bus, no display. Both the commands that read the
// token and the sign-in itself name the ways around the missing keyring.
TEST(NoKeyring, CommandsAndSignInNameTheRemedy) {
  FakeService service;
  service.on("POST", "/v1/device-auth/code",
             Reply::json(200, R"({"device_code":"dc","user_code":"ABCD-EFGH","verification_uri":"https://v/d"})"));
  TempDir home;
  RunOptions options;
  options.env["HOME"] = home.path;
  const std::string remedy =
      " — set `VELMORA_TOKEN` (or `VELMORA_TOKEN_<WORKSPACE>`) to a token from the web app, or run inside a "
      "desktop session\n";

  for (const std::vector<std::string>& command : {std::vector<std::string>{"search", "hello"}, {"login"}}) {
    std::vector<std::string> argv = {"--api-url", service.url()};
    argv.insert(argv.end(), command.begin(), command.end());
    const RunResult run = run_velmora(argv, options);
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_TRUE(run.err.starts_with("error: the OS keychain is unavailable: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with(remedy)) << run.err;
  }
  EXPECT_TRUE(service.requests().empty());  // no code was asked for that could not be kept
}

}  // namespace
}  // namespace velmora::testing
