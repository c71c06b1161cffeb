#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::auth {

// Reads one environment variable; nullopt when unset. Tests pass a table instead.
using Env = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment, read afresh on every call.
Env process_env();

// The variable's value as text (invalid UTF-8 replaced) when it is set and not empty.
std::optional<std::string> non_empty(const Env& env, std::string_view name);

}  // namespace velmora::auth
