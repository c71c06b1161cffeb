/*
 * Runs the telemetry commands against a keychain and environment held in memory, and checks their
 * output, the stored items and the error messages. `Memory` holds the state, and `run_captured`
 * performs one command on it and returns the result with the printed text. Because the state
 * outlives a single run, a test can issue several commands in a row and look at what they left
 * behind. The render and environment tests call their functions directly with fixed values, so
 * their expected text does not depend on the clock or on random data.
 */
#include "telemetry/command.hpp"

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "telemetry/environment.hpp"
#include "telemetry/render.hpp"

namespace velmora::telemetry {
namespace {

using velmora_keyring::Failure;
using velmora_telemetry::Setting;

// The state behind one test. The stores made from it keep a pointer to `keychain` and a lambda
// that captures `this`, so the object must outlive them and must not be moved while they are in
// use.
struct Memory {
  auth::MemoryKeychain keychain;
  std::map<std::string, std::string> env;

  // Each call makes a new store over the same items, as a new start of the program would find
  // them. The lambda looks names up in `env` at the time of the call, so a variable may be added
  // after the `Memory` is built.
  KeychainPreference store() {
    return KeychainPreference(auth::Sources{[this](std::string_view name) -> std::optional<std::string> {
                                              const auto it = env.find(std::string(name));
                                              if (it == env.end()) return std::nullopt;
                                              return it->second;
                                            },
                                            &keychain});
  }
  // Writes the item directly, past `KeychainPreference::set`, so a test can plant text the
  // commands never write, such as `on` with a trailing newline.
  void stored(const char* account, const char* text) { keychain.items[{"app.velmora.cli", account}] = text; }
};

struct Ran {
  Result<> result;
  std::string out;
};

// `env_value` stands for VELMORA_TELEMETRY and goes straight to `run`. It is separate from
// `memory.env`, which is what the keychain gate reads.
Ran run_captured(Action action, bool json, Memory& memory, const std::optional<std::string>& env_value) {
  auto store = memory.store();
  ::testing::internal::CaptureStdout();
  // Kept in a local so that the command has finished before the captured output is fetched.
  // Capture must also have started by now, and it cannot be nested.
  auto result = run(action, Out{json}, store, env_value);
  return {std::move(result), ::testing::internal::GetCapturedStdout()};
}

TEST(TelemetryCommand, StoredAndEnvironmentMatrix) {
  // A row gives the stored text and the environment value, then the two settings expected in the
  // output. An empty `stored` means that the item does not exist, which differs from an item with
  // unknown text, though both fall back to on. `off ` with a trailing space shows this best: it is
  // not exactly `off`, so usage data stays on.
  const struct {
    std::optional<const char*> stored;
    std::optional<std::string> env;
    const char* shown_stored;
    const char* resolved;
  } cases[] = {
      {std::nullopt, std::nullopt, "on", "on"},
      {"on", std::nullopt, "on", "on"},
      {"off", std::nullopt, "off", "off"},
      {"ON", std::nullopt, "on", "on"},      // another letter case counts as absent
      {"on\n", std::nullopt, "on", "on"},    // so does a trailing newline
      {"off ", std::nullopt, "on", "on"},
      {std::nullopt, "0", "on", "off"},
      {"off", " Yes ", "off", "on"},
      {"off", "maybe", "off", "off"},
      {"on", "", "on", "on"},
      {"on", "FALSE", "on", "off"},
  };
  for (const auto& c : cases) {
    Memory memory;
    if (c.stored) memory.stored(kUsageAccount, *c.stored);
    const Ran ran = run_captured(Action::Status, true, memory, c.env);
    ASSERT_TRUE(ran.result) << ran.result.error().message();
    const auto json = nlohmann::json::parse(ran.out);
    const auto& usage = json["usage"];
    // Names the row in a failure message, since the loop gives the same line for each of them.
    const std::string label = std::string(c.stored.value_or("<none>")) + " / " + c.env.value_or("<unset>");
    EXPECT_EQ(usage["stored"], c.shown_stored) << label;
    EXPECT_EQ(usage["resolved"], c.resolved) << label;
    EXPECT_EQ(usage["env"], c.env ? nlohmann::json(*c.env) : nlohmann::json(nullptr)) << label;
    EXPECT_EQ(usage["env_var"], "VELMORA_TELEMETRY");
    EXPECT_EQ(usage["endpoint"], kEventsAddress);
    // No live map item is stored in these rows, so its fallback of off shows.
    EXPECT_EQ(json["live_map"], nlohmann::json({{"endpoint", kHeartbeatAddress}, {"sends_heartbeat", false},
                                                {"stored", "off"}}));
    const auto& batch = usage["next_batch"];
    EXPECT_EQ(batch["platform"], "linux");
    EXPECT_EQ(batch["version"], VELMORA_VERSION);
    EXPECT_EQ(batch["payload_version"], 1);
    EXPECT_EQ(batch["counters"], nlohmann::json::object());
    const auto period_end = batch["period_end_unix"].get<std::int64_t>();
    // A multiple of 86400 seconds is a UTC midnight, and the next check puts it later than now.
    EXPECT_EQ(period_end % 86400, 0);
    EXPECT_GT(period_end, std::time(nullptr));
    const std::string id = batch["usage_id"];
    // Sixteen lowercase hex digits, the form that `UsageId::parse` is given in `fixed_batch` too.
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  }
}

// Both runs share one `Memory`, so the difference can only come from the key drawn for each batch.
// A cached or constant key would fail here.
TEST(TelemetryCommand, EachRunHasANewUsageId) {
  Memory memory;
  const auto first = nlohmann::json::parse(run_captured(Action::Status, true, memory, std::nullopt).out);
  const auto second = nlohmann::json::parse(run_captured(Action::Status, true, memory, std::nullopt).out);
  EXPECT_NE(first["usage"]["next_batch"]["usage_id"], second["usage"]["next_batch"]["usage_id"]);
}

TEST(TelemetryCommand, OnAndOffStoreTheWordAndReadTheLiveMap) {
  Memory memory;
  memory.stored(kLiveMapAccount, "on");
  // The environment contradicts the command: off is stored, yet `1` resolves this run to on. The
  // live map is stored as on and still reports that no heartbeat is sent.
  const Ran off = run_captured(Action::Off, true, memory, "1");
  ASSERT_TRUE(off.result) << off.result.error().message();
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((memory.keychain.items[{"app.velmora.cli", kUsageAccount}]), "off");
  // Compared as text and not as parsed JSON, so the sorted keys, the compact form and the final
  // newline are fixed as well.
  EXPECT_EQ(off.out,
            R"({"live_map":{"endpoint":"https://telemetry.velmora.dev/v1/telemetry/heartbeat","sends_heartbeat":false,)"
            R"("stored":"on"},"usage":{"endpoint":"https://telemetry.velmora.dev/v1/telemetry/events","env":"1",)"
            R"("env_var":"VELMORA_TELEMETRY","resolved":"on","stored":"off"}})"
            "\n");

  // `false` overrules the on that was just stored, so the note follows. In the next two runs the
  // value agrees or is unset, and the note must be missing.
  const Ran on = run_captured(Action::On, false, memory, "false");
  ASSERT_TRUE(on.result);
  EXPECT_EQ((memory.keychain.items[{"app.velmora.cli", kUsageAccount}]), "on");
  EXPECT_EQ(on.out,
            "Anonymous usage data is on.\n"
            "turn it off for good:  velmora telemetry off\n"
            "turn it off for a run: VELMORA_TELEMETRY=0\n"
            "\n"
            "note: VELMORA_TELEMETRY is set to \"false\", so it is off for this run whatever the stored preference "
            "says.\n");
  EXPECT_EQ(run_captured(Action::On, false, memory, "1").out,
            "Anonymous usage data is on.\n"
            "turn it off for good:  velmora telemetry off\n"
            "turn it off for a run: VELMORA_TELEMETRY=0\n");
  EXPECT_EQ(run_captured(Action::Off, false, memory, std::nullopt).out,
            "Anonymous usage data is off. Nothing is collected and nothing is sent.\n"
            "turn it back on:       velmora telemetry on\n"
            "turn it on for a run:  VELMORA_TELEMETRY=1\n");
}

TEST(TelemetryCommand, KeychainFailuresAreErrorsNeverASilentDefault) {
  Memory unavailable;
  // `status` wraps the keychain's message with the name of the preference and the way round it,
  // while `set` passes the same failure on as it came.
  unavailable.keychain.fail = Failure{Failure::Kind::Unavailable, "no session bus"};
  const Ran status = run_captured(Action::Status, false, unavailable, std::nullopt);
  ASSERT_FALSE(status.result);
  EXPECT_EQ(status.result.error().message(),
            "could not read the stored preference \"telemetry.usage\" from the OS keychain, so it is unknown whether "
            "telemetry is on: the OS keychain is unavailable: no session bus. VELMORA_TELEMETRY still decides this "
            "run — `export VELMORA_TELEMETRY=0` turns it off without reading the keychain.");
  EXPECT_EQ(status.out, "");
  EXPECT_EQ(run_captured(Action::On, false, unavailable, std::nullopt).result.error().message(),
            "the OS keychain is unavailable: no session bus");

  Memory refused;
  // A keyring that is locked is reported with the same opening words as one that is absent; the
  // detail after the colon tells them apart.
  refused.keychain.fail = Failure{Failure::Kind::Failed, "the keyring is locked"};
  EXPECT_EQ(run_captured(Action::Off, false, refused, std::nullopt).result.error().message(),
            "the OS keychain is unavailable: the keyring is locked");

  Memory gated;
  // Closes the gate through the environment. The keychain itself works, so the check that the item
  // is still `off` proves that the write never reached it.
  gated.env["VELMORA_NO_KEYCHAIN"] = "1";
  gated.stored(kUsageAccount, "off");
  EXPECT_EQ(run_captured(Action::On, false, gated, std::nullopt).result.error().message(),
            "the OS keychain is off for this run (VELMORA_NO_KEYCHAIN=1)");
  EXPECT_EQ((gated.keychain.items[{"app.velmora.cli", kUsageAccount}]), "off");
  // The value `0` would settle this run by itself, but `status` also shows the stored setting, so
  // it still fails when that cannot be read.
  const Ran gated_status = run_captured(Action::Status, true, gated, "0");
  EXPECT_NE(gated_status.result.error().message().find(
                "telemetry is on: the OS keychain is off for this run (VELMORA_NO_KEYCHAIN=1). VELMORA_TELEMETRY"),
            std::string::npos);
  EXPECT_EQ(gated_status.out, "");
}

// The period end, 1766016000, is 20440 times 86400, so it is a UTC midnight like the one in a real
// batch. The members not given here stay empty.
velmora_telemetry::UsageBatch fixed_batch() {
  return {1, *velmora_telemetry::UsageId::parse("00000000deadbeef"), *velmora_telemetry::Version::parse("0.1.7"),
          velmora_telemetry::Platform::Linux, 1'766'016'000};
}

// Empty groups are still written out as `{}`. The text has no final newline, which the tests add
// because `render_status` does.
constexpr char kPrettyBatch[] = R"({
  "payload_version": 1,
  "usage_id": "00000000deadbeef",
  "version": "0.1.7",
  "platform": "linux",
  "period_end_unix": 1766016000,
  "counters": {},
  "latencies": {},
  "outcomes": {},
  "errors": {}
})";

TEST(TelemetryRender, StatusOffShowsTheBatchThatWouldGo) {
  // The fields are the resolved setting, the stored one, the live map and the environment value.
  // The last argument, 1, does not show up in the expected text, as the period is named only when
  // the resolved setting is on.
  const std::string text = render_status({Setting::Off, Setting::On, Setting::Off, "0"}, fixed_batch(), 1);
  EXPECT_EQ(text, std::string("anonymous usage data: off  (stored on, VELMORA_TELEMETRY 0)\n"
                              "live map:              off — no install id exists, so nothing is sent\n"
                              "sent to:               https://telemetry.velmora.dev/v1/telemetry/events\n"
                              "\n"
                              "Nothing is collected and nothing is sent while this is off.\n"
                              "Turn it on with `velmora telemetry on`, or for one run with VELMORA_TELEMETRY=1.\n"
                              "\n"
                              "the batch that would go, and nothing else would:\n") +
                      kPrettyBatch + "\n");
}

TEST(TelemetryRender, StatusOnShowsTheNotice) {
  // An empty environment value leaves a blank after the variable's name, while the last check
  // shows that a missing one is written as `unset`.
  const std::string text = render_status({Setting::On, Setting::On, Setting::On, ""}, fixed_batch(), 1766016000);
  EXPECT_TRUE(text.starts_with("anonymous usage data: on  (stored on, VELMORA_TELEMETRY )\n"
                               "live map:              opted in — no heartbeat from this command, which sends "
                               "nothing\n"))
      << text;
  EXPECT_NE(text.find("\n\nthe period ending at unix 1766016000 (the next UTC midnight)\n\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with(std::string("nothing else does:\n") + kPrettyBatch + "\n")) << text;
  EXPECT_NE(render_status({Setting::On, Setting::On, Setting::Off, std::nullopt}, fixed_batch(), 1)
                .find("(stored on, VELMORA_TELEMETRY unset)\n"),
            std::string::npos);
}

TEST(TelemetryEnvironment, QuotesInDebugForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"false", "\"false\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"x\n\t\r", "\"x\\n\\t\\r\""},
      {std::string("\0\x1b\x7f", 3), "\"\\0\\u{1b}\\u{7f}\""},
      {"caf\u00e9", "\"caf\u00e9\""},
  };
  for (const auto& [value, shown] : cases) EXPECT_EQ(debug_quoted(value), shown);
  // Spaces are kept as they are, and a byte that is not valid UTF-8 makes the variable count as
  // unset.
  EXPECT_EQ(environment_value([](std::string_view) { return std::optional<std::string>(" 0 "); }), " 0 ");
  EXPECT_EQ(environment_value([](std::string_view) { return std::optional<std::string>("\xff"); }), std::nullopt);
}

}  // namespace
}  // namespace velmora::telemetry
