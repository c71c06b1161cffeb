#pragma once

#include <optional>
#include <string>

namespace velmora::status {

// The options of `velmora status`.
struct StatusArgs {
  std::optional<std::string> workspace;
  std::optional<std::string> source;
};

}  // namespace velmora::status
