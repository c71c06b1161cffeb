#pragma once

#include "error.hpp"
#include "out.hpp"

namespace velmora::about {

// `velmora about`: the registry document this build carries, as JSON or aligned text.
Result<> run(const Out& out);

}  // namespace velmora::about
