#pragma once

#include <cstdint>

#include <velmora_telemetry/usage.hpp>

namespace velmora::telemetry {

// The program's own version as a telemetry `Version`.
std::expected<velmora_telemetry::Version, velmora_telemetry::InvalidVersion> program_version();

// Seconds since the Unix epoch, now.
std::int64_t now_unix();

// The batch `telemetry status` shows: this run's random id, this build's version, this
// platform, the period ending at the next UTC midnight, and nothing recorded.
velmora_telemetry::UsageBatch preview_batch();

// Stops the program: a rule that cannot fail has failed.
[[noreturn]] void internal_fault(std::string_view message);

}  // namespace velmora::telemetry
