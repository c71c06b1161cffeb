#pragma once

#include <string_view>

namespace velmora_stack {

// The registry document as the build carries it (stack.json, configured with our addresses).
std::string_view document();

}  // namespace velmora_stack
