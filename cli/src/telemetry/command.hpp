#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <velmora_telemetry/usage.hpp>

#include "error.hpp"
#include "out.hpp"
#include "telemetry/action.hpp"
#include "telemetry/preference.hpp"

namespace velmora::telemetry {

// `velmora telemetry on|off|status`. Nothing here opens a network connection.
Result<> run(Action action, const Out& out, Preference& store, const std::optional<std::string>& env_value);

// `on` and `off`: stores the setting, then shows what decides this run.
Result<> set(velmora_telemetry::Setting setting, const Out& out, Preference& store,
             const std::optional<std::string>& env_value);

// The `live_map` object: its address, that no heartbeat goes, and the stored setting.
Result<nlohmann::json> live_map_value(velmora_telemetry::Setting stored);

// The command as the dispatcher runs it: the keyring store and VELMORA_TELEMETRY.
Result<> command(Action action, const Out& out);

}  // namespace velmora::telemetry
