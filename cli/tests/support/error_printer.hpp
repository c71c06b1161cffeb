#pragma once

#include <ostream>

#include "error.hpp"

namespace velmora {

// Lets GoogleTest show a CliError as `Api("…")` in failure output.
inline void PrintTo(const CliError& error, std::ostream* os) { *os << error.debug(); }

}  // namespace velmora
