#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

// The pacing of source-upload retries.
namespace velmora::api::retry {

inline constexpr int kMaxAttempts = 3;

// The delay a `Retry-After` value asks for, in whole seconds: an unsigned decimal with
// an optional "+"; anything else (an HTTP date, a fraction) asks for nothing.
std::optional<std::uint64_t> parse_retry_after(std::string_view value);

// The wait after failed attempt `attempt` (1 or 2): the server's delay clamped to
// 1..30 s when it gave one, else 1 s then 4 s; times a jitter of 0.75 + 0.5 * (r mod 1000) / 1000.
std::chrono::nanoseconds wait_after(int attempt, std::optional<std::uint64_t> server_delay, std::uint64_t r);

}  // namespace velmora::api::retry
