#pragma once

namespace velmora::telemetry {

// The `velmora telemetry` subcommands.
enum class Action { On, Off, Status };

}  // namespace velmora::telemetry
