#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora::kit::sessions {

// The duration and token count of a subagent's header line.
namespace SubagentFormat {
// "45s", "5m 07s", "2h 05m"; none for a negative or non-finite number of seconds.
std::optional<QString> duration(double seconds);
// Decimal with a comma before every group of three digits: "1,234,567".
QString grouped(std::int64_t n);
}  // namespace SubagentFormat

}  // namespace velmora::kit::sessions
