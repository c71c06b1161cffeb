/*
 * Checks usage ids, derives one from a key, and computes when a period ends. Both parsing and
 * derivation go through the same validation, so a UsageId built here has passed the length and
 * character rules.
 */
#include <fmt/format.h>

#include "velmora_telemetry/usage.hpp"

namespace velmora_telemetry {
namespace {

constexpr std::size_t kUsageIdLength = 16;
constexpr std::string_view kUsageIdInput = "velmora-usage-id";

}  // namespace

std::expected<void, std::string_view> validate_usage_id(std::string_view text) {
  if (text.size() != kUsageIdLength) return std::unexpected("a usage id is exactly 16 characters");
  for (const char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
      return std::unexpected("a usage id is lowercase letters and digits only, with no hyphen");
    }
  }
  return {};
}

std::expected<UsageId, InvalidUsageId> UsageId::parse(std::string_view text) {
  if (auto valid = validate_usage_id(text); !valid) return std::unexpected(InvalidUsageId{valid.error()});
  return UsageId(std::string(text));
}

std::expected<UsageId, InvalidUsageId> derive_usage_id(const SipKey& key) {
  // Zero padding to 16 digits keeps a small digest at the required length, and lowercase hex
  // satisfies the character rule.
  return UsageId::parse(fmt::format("{:016x}", siphash13(key, kUsageIdInput)));
}

std::string debug(const InvalidVersion& refusal) {
  return fmt::format("InvalidVersion {{ reason: \"{}\" }}", refusal.reason);
}

std::string debug(const InvalidUsageId& refusal) {
  return fmt::format("InvalidUsageId {{ reason: \"{}\" }}", refusal.reason);
}

std::uint64_t period_end(std::int64_t now_unix) {
  constexpr std::uint64_t kDay = 86'400;
  const std::uint64_t now = now_unix < 0 ? 0 : static_cast<std::uint64_t>(now_unix);
  // Adding a full day makes the result strictly later than now: 86400 gives 172800, and 86399
  // gives 86400.
  return now - now % kDay + kDay;
}

}  // namespace velmora_telemetry
