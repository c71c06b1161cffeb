/*
 * Gives telemetry enum values their wire texts by using the value as an index into a list, except
 * for Setting, which is compared. The texts must therefore stand in the enum's declaration order:
 * Outcome::Skipped is 2 and picks `skipped`.
 */
#include <array>

#include "velmora_telemetry/usage.hpp"

namespace velmora_telemetry {
namespace {

template <std::size_t N, class E>
std::string_view pick(const std::array<std::string_view, N>& names, E value) {
  // The views point at string literals, so they outlive the temporary array. `at` throws for a
  // value past the end.
  return names.at(static_cast<std::size_t>(value));
}

}  // namespace

std::string_view name(Platform v) {
  return pick(std::array<std::string_view, 5>{"linux", "macos", "windows", "wasm", "other"}, v);
}
std::string_view name(Count v) {
  return pick(std::array<std::string_view, 4>{"workspaces", "pages", "brain_turns", "mcp_calls"}, v);
}
std::string_view name(Latency v) { return pick(std::array<std::string_view, 1>{"search"}, v); }
std::string_view name(LatencyBucket v) {
  return pick(std::array<std::string_view, 5>{"lt_50ms", "lt_250ms", "lt_1s", "lt_5s", "gt_5s"}, v);
}
std::string_view name(OutcomeMetric v) {
  return pick(std::array<std::string_view, 3>{"nightly_evolve", "brain_turn", "mcp_call"}, v);
}
std::string_view name(Outcome v) { return pick(std::array<std::string_view, 3>{"success", "failure", "skipped"}, v); }
std::string_view name(ErrorKind v) {
  return pick(
      std::array<std::string_view, 6>{"config", "upstream", "timeout", "decode", "permission", "internal"}, v);
}
// A value other than On reads as `off`.
std::string_view name(Setting v) { return v == Setting::On ? "on" : "off"; }

}  // namespace velmora_telemetry
