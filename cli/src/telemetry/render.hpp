#pragma once

#include <optional>
#include <string>

#include <velmora_telemetry/usage.hpp>

// The human texts of `velmora telemetry`.
namespace velmora::telemetry {

struct StatusView {
  velmora_telemetry::Setting resolved;
  velmora_telemetry::Setting stored;
  velmora_telemetry::Setting live_map;
  std::optional<std::string> env_value;
};

// `telemetry status`; `period_end_unix` names the period when usage data is on.
std::string render_status(const StatusView& view, const velmora_telemetry::UsageBatch& batch,
                          std::uint64_t period_end_unix);

// `telemetry on` and `off`, with a note when the environment overrides the new setting.
std::string render_set(velmora_telemetry::Setting stored, velmora_telemetry::Setting resolved,
                       const std::optional<std::string>& env_value);

}  // namespace velmora::telemetry
