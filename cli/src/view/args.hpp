#pragma once

#include <optional>
#include <string>

namespace velmora::view {

// The options of `velmora view`.
struct ViewArgs {
  bool no_open = false;
  std::optional<std::string> workspace;
};

}  // namespace velmora::view
