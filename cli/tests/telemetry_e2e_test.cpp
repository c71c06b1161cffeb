// `velmora telemetry` of the built binary: the real keyring, the keychain switch, and
// that nothing is ever sent.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>
#include <velmora_keyring/keyring.hpp>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/secret_service.hpp"
#include "support/temp_dir.hpp"

namespace velmora::testing {
namespace {

// Runs the built binary once against the fake service and returns its exit status and both output
// streams. `--api-url` goes in front of the caller's arguments, so the subcommand words keep their
// order.
RunResult telemetry(const FakeService& service, const TempDir& home, std::vector<std::string> args,
                    std::map<std::string, std::string> env) {
  std::vector<std::string> argv = {"--api-url", service.url()};
  argv.insert(argv.end(), args.begin(), args.end());
  RunOptions options{std::move(env)};
  // Assigned after the caller's map has been moved in, so these two values replace an entry of the
  // same name. A token is present in each run, so an empty request list at the end can't be put
  // down to a missing credential.
  options.env["HOME"] = home.path;
  options.env["VELMORA_TOKEN"] = "tok-never-sent";
  return run_velmora(argv, options);
}

TEST(KeyringEndToEnd, TelemetryPreferenceLivesInTheKeyringAcrossProcesses) {
  VELMORA_NEED_SECRET_SERVICE();
  // It rewrites the preference, so it runs only in the throw-away keyring of with_keyring.sh.
  if (std::getenv("VELMORA_REQUIRE_KEYRING") == nullptr) GTEST_SKIP() << "runs only in the keyring_real test";
  // Starts from an absent entry, so the first status below shows the built-in defaults and not
  // what an earlier run left behind.
  ASSERT_TRUE(velmora_keyring::erase("app.velmora.cli", "telemetry.usage"));
  FakeService service;
  TempDir home;

  const RunResult fresh = telemetry(service, home, {"--json", "telemetry", "status"}, bus_env());
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  const auto defaults = nlohmann::json::parse(fresh.out);
  // The entry was erased just above, so "on" is what the command reports when nothing is stored.
  // The live map has the opposite default, "off".
  EXPECT_EQ(defaults["usage"]["stored"], "on");
  EXPECT_EQ(defaults["usage"]["resolved"], "on");
  // An unset VELMORA_TELEMETRY is reported as JSON null, not as an empty string or a missing key.
  EXPECT_EQ(defaults["usage"]["env"], nullptr);
  EXPECT_EQ(defaults["live_map"]["stored"], "off");
  EXPECT_EQ(defaults["live_map"]["sends_heartbeat"], false);

  const RunResult off = telemetry(service, home, {"telemetry", "off"}, bus_env());
  ASSERT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(off.out,
            "Anonymous usage data is off. Nothing is collected and nothing is sent.\n"
            "turn it back on:       velmora telemetry on\n"
            "turn it on for a run:  VELMORA_TELEMETRY=1\n");
  // The test process reads the entry itself, under the same service and account names as the erase
  // above. This checks where the binary stores the value, which its own status output could not
  // prove.
  EXPECT_EQ(velmora_keyring::lookup("app.velmora.cli", "telemetry.usage").value(), "off");

  // A second process reads what the first stored.
  const RunResult status = telemetry(service, home, {"telemetry", "status"}, bus_env());
  ASSERT_EQ(status.status, 0) << status.err;
  // The first line shows the result and then both inputs to it: stored "off" with the variable
  // unset gives "off".
  EXPECT_TRUE(status.out.starts_with("anonymous usage data: off  (stored off, VELMORA_TELEMETRY unset)\n"))
      << status.out;
  EXPECT_NE(status.out.find("\nNothing is collected and nothing is sent while this is off.\n"), std::string::npos);

  auto with_env = bus_env();
  // The variable wins over the stored value for one run: stored "off" and VELMORA_TELEMETRY 1
  // resolve to "on", while the line still shows "stored off".
  with_env["VELMORA_TELEMETRY"] = "1";
  const RunResult overridden = telemetry(service, home, {"telemetry", "status"}, with_env);
  EXPECT_TRUE(overridden.out.starts_with("anonymous usage data: on  (stored off, VELMORA_TELEMETRY 1)\n"));
  EXPECT_NE(overridden.out.find("Velmora sends anonymous usage data once per period"), std::string::npos);

  const RunResult on = telemetry(service, home, {"telemetry", "on"}, bus_env());
  ASSERT_EQ(on.status, 0) << on.err;
  EXPECT_EQ(velmora_keyring::lookup("app.velmora.cli", "telemetry.usage").value(), "on");
  // Covers all five runs above, including the one where the variable had turned telemetry on:
  // showing or changing the preference sends no request.
  EXPECT_TRUE(service.requests().empty());
}

// Needs no secret service, because the switch makes the commands fail with a fixed message. It can
// therefore run on a machine without a keyring.
TEST(TelemetryEndToEnd, WithTheKeychainOffEverySubcommandFailsAndPrintsNothing) {
  FakeService service;
  TempDir home;
  const std::map<std::string, std::string> env = {{"VELMORA_NO_KEYCHAIN", "1"}};
  // Both actions have to write the preference. With the keychain off there is nowhere to store it,
  // so they fail with status 1 instead of reporting a change that would be lost.
  for (const char* action : {"on", "off"}) {
    const RunResult run = telemetry(service, home, {"telemetry", action}, env);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: the OS keychain is off for this run (VELMORA_NO_KEYCHAIN=1)\n");
  }
  const RunResult status = telemetry(service, home, {"--json", "telemetry", "status"}, env);
  // Status fails too and does not fall back to the default "on", since the stored value is
  // unknown. With `--json` the error is a JSON object, but it still goes to standard error and
  // standard output stays empty.
  EXPECT_EQ(status.status, 1);
  EXPECT_EQ(status.out, "");
  EXPECT_EQ(status.err,
            "{\"error\":\"could not read the stored preference \\\"telemetry.usage\\\" from the OS keychain, so it is "
            "unknown whether telemetry is on: the OS keychain is off for this run (VELMORA_NO_KEYCHAIN=1). "
            "VELMORA_TELEMETRY still decides this run — `export VELMORA_TELEMETRY=0` turns it off without reading the "
            "keychain.\"}\n");
  EXPECT_TRUE(service.requests().empty());
}

TEST(TelemetryEndToEnd, WithoutASecretServiceTheKeyringErrorIsReported) {
  FakeService service;
  TempDir home;
  // No session bus at all: the keyring cannot be reached.
  const RunResult run = telemetry(service, home, {"telemetry", "status"},
                                  {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path + "/no-bus"}});
  // The bus address names a socket in the new temporary home that nothing creates. An unreachable
  // keyring is an error here, not an absent entry, which would have been shown as the default.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // Only the fixed start is compared; the reason after the last colon is left open. On a mismatch
  // the whole text is printed.
  EXPECT_TRUE(run.err.starts_with("error: could not read the stored preference \"telemetry.usage\" from the OS "
                                  "keychain, so it is unknown whether telemetry is on: the OS keychain is "
                                  "unavailable: "))
      << run.err;
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace velmora::testing
