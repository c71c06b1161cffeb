/*
 * Checks the hash, the usage id drawn from it, the period end, the environment override, the two
 * JSON forms of a batch, the notice and the live map heartbeat. The hash is held to fixed digests,
 * so a change to its rounds or padding shows here. The batch and notice tests share sample_batch
 * and kPretty, and a change to the payload's fields has to be made in both.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "velmora_telemetry/live_map.hpp"
#include "velmora_telemetry/usage.hpp"

namespace velmora_telemetry {
namespace {

// Gives the bytes 0, 1, 2 up to n - 1, so the input starts with a NUL and the hash has to go by
// length rather than by a terminator.
std::string bytes_upto(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += static_cast<char>(i);
  return bytes;
}

// Digests from an independent SipHash-1-3: a scripting runtime's string hash, under its
// zero key and under the key its seed 1 derives.
TEST(SipHash13, KnownAnswersUnderTheZeroKey) {
  const SipKey zero;
  EXPECT_EQ(siphash13(zero, "velmora-usage-id"), 0xf4d9ae0a59ca62c8ULL);
  EXPECT_EQ(siphash13(zero, bytes_upto(1)), 0x68a914128e01e473ULL);
  // The lengths sit around the eight-byte word boundary: 7 is all tail, 8 is one whole word with
  // an empty tail, 15 fills the tail again, and 17 leaves one byte after two words.
  EXPECT_EQ(siphash13(zero, bytes_upto(7)), 0x2f098ab0c751325aULL);
  EXPECT_EQ(siphash13(zero, bytes_upto(8)), 0xead411e67ebe2eeaULL);
  EXPECT_EQ(siphash13(zero, bytes_upto(15)), 0xf30eb725bb91c9eaULL);
  EXPECT_EQ(siphash13(zero, bytes_upto(16)), 0x8972188433a5c5b7ULL);
  EXPECT_EQ(siphash13(zero, bytes_upto(17)), 0x4883c49a2c009c1dULL);
}

TEST(SipHash13, KnownAnswersUnderAFixedKey) {
  const SipKey key{0xaed66ce184be2329ULL, 0xebe9bbf1f1499052ULL};
  EXPECT_EQ(siphash13(key, "velmora-usage-id"), 0x148804110b98c260ULL);
  EXPECT_EQ(siphash13(key, bytes_upto(15)), 0xfa87985f39e97a53ULL);
  // These are the digits of the first digest above, which ties the id to that exact input string
  // and to plain hex order.
  EXPECT_EQ(derive_usage_id(key)->text(), "148804110b98c260");
}

TEST(SipHash13, TheKeyChangesTheDigest) {
  EXPECT_NE(siphash13({1, 0}, "velmora-usage-id"), siphash13({}, "velmora-usage-id"));
  // Swapping the two key halves must matter too, which a hash that merely combined them
  // symmetrically would miss.
  EXPECT_NE(siphash13({0, 1}, "velmora-usage-id"), siphash13({1, 0}, "velmora-usage-id"));
}

TEST(UsageIdDerivation, SixteenZeroFilledLowercaseHexDigits) {
  EXPECT_EQ(derive_usage_id({})->text(), "f4d9ae0a59ca62c8");
}

TEST(PeriodEnd, NextUtcMidnightStrictlyAfterNow) {
  // Exactly midnight counts as the start of a new period, so the end is a whole day later, while
  // one second earlier ends at that same midnight.
  EXPECT_EQ(period_end(86'400 * 20'000), 86'400ULL * 20'001);
  EXPECT_EQ(period_end(86'400 * 20'000 - 1), 86'400ULL * 20'000);
  EXPECT_EQ(period_end(0), 86'400ULL);
  // A clock before 1970 is treated as 0 and ends with the first day.
  EXPECT_EQ(period_end(-5), 86'400ULL);
}

TEST(TelemetryResolve, TheEnvironmentOverridesOnlyWithAWordItKnows) {
  // Covers both directions of override, mixed case, ASCII and Unicode white space, and words that
  // leave the stored setting alone. Rows with an unknown word expect the stored value back,
  // whichever it is.
  const struct {
    Setting stored;
    std::optional<std::string> value;
    Setting resolved;
  } cases[] = {
      {Setting::On, std::nullopt, Setting::On},      {Setting::Off, std::nullopt, Setting::Off},
      {Setting::On, "  OFF \t", Setting::Off},       {Setting::Off, "Yes", Setting::On},
      {Setting::On, "0", Setting::Off},              {Setting::On, "no", Setting::Off},
      {Setting::On, "false", Setting::Off},          {Setting::Off, "1", Setting::On},
      {Setting::Off, "TRUE", Setting::On},           {Setting::Off, "\u00a0on\u3000", Setting::On},
      {Setting::On, "", Setting::On},                {Setting::Off, "   ", Setting::Off},
      {Setting::On, "disable", Setting::On},         {Setting::Off, "maybe", Setting::Off},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Telemetry::resolve(c.stored, c.value), c.resolved) << c.value.value_or("<none>");
  }
}

// Dereferences both parse results directly, so the two literals must stay valid under the id and
// version rules. The last number is a midnight, 19676 whole days of 86400 seconds.
UsageBatch sample_batch() {
  return UsageBatch{1, *UsageId::parse("0123456789abcdef"), *Version::parse("0.1.7"), Platform::Linux, 1'700'006'400};
}

constexpr char kPretty[] = R"({
  "payload_version": 1,
  "usage_id": "0123456789abcdef",
  "version": "0.1.7",
  "platform": "linux",
  "period_end_unix": 1700006400,
  "counters": {},
  "latencies": {},
  "outcomes": {},
  "errors": {}
})";

TEST(BatchForms, PrettyInFieldOrderValueFormSortedByName) {
  EXPECT_EQ(pretty(sample_batch()), kPretty);
  // The value form sorts its names, so counters comes first here although payload_version leads
  // the pretty form.
  EXPECT_EQ(to_json(sample_batch()).dump(),
            R"({"counters":{},"errors":{},"latencies":{},"outcomes":{},"payload_version":1,)"
            R"("period_end_unix":1700006400,"platform":"linux","usage_id":"0123456789abcdef","version":"0.1.7"})");
}

TEST(BatchForms, MapsFollowTheKeyTypesDeclarationOrder) {
  UsageBatch batch = sample_batch();
  // Entries are listed against the expected order on purpose. Workspaces must still print before
  // mcp_calls, which is neither the order given here nor the alphabetical one.
  batch.counters = {{Count::McpCalls, 2}, {Count::Workspaces, 1}};
  batch.latencies = {{Latency::Search, LatencyBucket::Lt250ms}};
  batch.outcomes = {{OutcomeMetric::McpCall, Outcome::Skipped}, {OutcomeMetric::NightlyEvolve, Outcome::Success}};
  batch.errors = {{ErrorKind::Internal, 4}, {ErrorKind::Config, 3}};
  const std::string text = *pretty(batch);
  EXPECT_NE(text.find("\"counters\": {\n    \"workspaces\": 1,\n    \"mcp_calls\": 2\n  }"), std::string::npos) << text;
  EXPECT_NE(text.find("\"outcomes\": {\n    \"nightly_evolve\": \"success\",\n    \"mcp_call\": \"skipped\"\n  }"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"errors\": {\n    \"config\": 3,\n    \"internal\": 4\n  }"), std::string::npos) << text;
  EXPECT_EQ(to_json(batch)["latencies"].dump(), R"({"search":"lt_250ms"})");
}

TEST(Notice, ShowsThePeriodAndThePrettyBatch) {
  const std::string text = Telemetry::notice(sample_batch(), "the period ending at unix 5");
  EXPECT_EQ(text,
            "Velmora sends anonymous usage data once per period: counts, bucketed durations and outcomes, with a "
            "random id and nothing that names a workspace, a person or a page.\n\nthe period ending at unix 5\n\n"
            "turn it off for good:  velmora telemetry off\nturn it off for a run: VELMORA_TELEMETRY=0\n\n"
            "exactly what this batch says, and nothing else does:\n" +
                std::string(kPretty) + "\n");
}

TEST(LiveMapHeartbeat, NoneWithoutAnInstallIdElseASizeClass) {
  EXPECT_FALSE(LiveMap{}.heartbeat(*Version::parse("0.1.7"), 1, 0));
  const LiveMap map{"install-1"};
  // The class steps up at powers of ten: 9 is still 0, 10 and 99 are both 1, and 100 is 2, so an
  // exact count is not what the beat carries in this field.
  const std::pair<std::uint64_t, std::uint8_t> cases[] = {{9, 0}, {10, 1}, {99, 1}, {100, 2}};
  for (const auto& [count, size_class] : cases) {
    auto beat = map.heartbeat(*Version::parse("1.0.0-rc.1"), 7, count);
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->size_class, size_class) << count;
    EXPECT_EQ(beat->install_id, "install-1");
    EXPECT_EQ(beat->version.text(), "1.0.0-rc.1");
    EXPECT_EQ(beat->platform_code, 1);
    EXPECT_EQ(beat->value, 7);
  }
}

}  // namespace
}  // namespace velmora_telemetry
