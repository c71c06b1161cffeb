#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/environment.hpp"

namespace velmora::telemetry {

inline constexpr char kTelemetryVar[] = "VELMORA_TELEMETRY";

// Shown, never contacted: this program sends nothing.
inline constexpr char kEventsAddress[] = "https://telemetry.velmora.dev/v1/telemetry/events";
inline constexpr char kHeartbeatAddress[] = "https://telemetry.velmora.dev/v1/telemetry/heartbeat";

// VELMORA_TELEMETRY exactly as set (untrimmed) when it is valid UTF-8; nothing otherwise.
std::optional<std::string> environment_value(const auth::Env& env);

// The value in debug form: between double quotes, with quotes, backslashes and control
// characters written as backslash escapes.
std::string debug_quoted(std::string_view value);

}  // namespace velmora::telemetry
