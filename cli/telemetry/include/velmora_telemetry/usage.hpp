#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "velmora_telemetry/siphash.hpp"

// What the product's anonymous usage telemetry may ever consist of, and its rules.
// Pure functions only: callers pass in every value that depends on time or place.
namespace velmora_telemetry {

// The closed key and value sets, in declaration order (also their order of comparison).
enum class Platform { Linux, Macos, Windows, Wasm, Other };
enum class Count { Workspaces, Pages, BrainTurns, McpCalls };
enum class Latency { Search };
enum class LatencyBucket { Lt50ms, Lt250ms, Lt1s, Lt5s, Gt5s };
enum class OutcomeMetric { NightlyEvolve, BrainTurn, McpCall };
enum class Outcome { Success, Failure, Skipped };
enum class ErrorKind { Config, Upstream, Timeout, Decode, Permission, Internal };

// The wire name of each member.
std::string_view name(Platform value);
std::string_view name(Count value);
std::string_view name(Latency value);
std::string_view name(LatencyBucket value);
std::string_view name(OutcomeMetric value);
std::string_view name(Outcome value);
std::string_view name(ErrorKind value);

// A refused version text; displays as its reason alone.
struct InvalidVersion {
  std::string_view reason;
};

// A refused usage id; displays as its reason alone.
struct InvalidUsageId {
  std::string_view reason;
};

// The debug forms name the type and its field: InvalidUsageId { reason: "…" }.
std::string debug(const InvalidVersion& refusal);
std::string debug(const InvalidUsageId& refusal);

// A version text that passed the version rule, kept whole (prerelease suffix included).
class Version {
 public:
  static std::expected<Version, InvalidVersion> parse(std::string_view text);
  const std::string& text() const { return text_; }

 private:
  explicit Version(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// Succeeds for exactly 16 lowercase ASCII letters and digits; otherwise gives the reason.
std::expected<void, std::string_view> validate_usage_id(std::string_view text);

// An anonymous usage id that passed `validate_usage_id`.
class UsageId {
 public:
  static std::expected<UsageId, InvalidUsageId> parse(std::string_view text);
  const std::string& text() const { return text_; }

 private:
  explicit UsageId(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// The id of one run: SipHash-1-3 of "velmora-usage-id" under the run's random key, as 16
// lowercase hexadecimal digits.
std::expected<UsageId, InvalidUsageId> derive_usage_id(const SipKey& key);

// The next UTC midnight strictly after `now_unix` (seconds; before the epoch counts as 0).
std::uint64_t period_end(std::int64_t now_unix);

// The anonymous usage of one period.
struct UsageBatch {
  std::uint32_t payload_version = 1;
  UsageId usage_id;
  Version version;
  Platform platform = Platform::Other;
  std::uint64_t period_end_unix = 0;
  std::map<Count, std::uint64_t> counters;
  std::map<Latency, LatencyBucket> latencies;
  std::map<OutcomeMetric, Outcome> outcomes;
  std::map<ErrorKind, std::uint64_t> errors;
};

// For people: two-space indentation, members in field order, maps in key order.
// Nothing when the batch cannot be serialised.
std::optional<std::string> pretty(const UsageBatch& batch);

// For JSON output: an object whose members order by name, as every object of the program.
nlohmann::json to_json(const UsageBatch& batch);

// The on/off preference.
enum class Setting { Off, On };
std::string_view name(Setting value);

struct Telemetry {
  // The setting in force: `stored`, unless the environment value says on or off.
  static Setting resolve(Setting stored, const std::optional<std::string>& value);
  // The text that shows a person the batch and how to turn sending off.
  static std::string notice(const UsageBatch& batch, std::string_view period);
};

}  // namespace velmora_telemetry
