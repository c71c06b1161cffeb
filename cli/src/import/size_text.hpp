#pragma once

#include <cstdint>
#include <string>

namespace velmora::import {

// "1023 B", "1.5 KiB", "1.0 MiB", … up to GiB, one decimal above bytes.
std::string size_text(std::uint64_t bytes);

}  // namespace velmora::import
