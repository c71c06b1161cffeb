#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora::kit {

// The duration and token count of a subagent's header line.
struct SubagentFormat {
  // "45s", "5m 07s", "2h 05m"; none for a negative or non-finite number of seconds.
  static std::optional<QString> duration(double seconds);
  // Decimal with a comma before every group of three digits: "1,234,567".
  static QString grouped(std::int64_t n);
};

}  // namespace velmora::kit
