#pragma once

#include <fmt/format.h>
#include <string_view>

#include "error.hpp"

namespace velmora {

// What a command answers while this build does not carry its handler.
inline std::unexpected<CliError> not_available(std::string_view command) {
  return err(fmt::format("`{}` is not available in this build yet", command));
}

}  // namespace velmora
