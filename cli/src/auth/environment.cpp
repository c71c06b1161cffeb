/*
 * Reads environment variables through a replaceable function and folds unset and empty into one
 * answer.
 */
#include "auth/environment.hpp"

#include <cstdlib>

#include "text/utf8.hpp"

namespace velmora::auth {

Env process_env() {
  return [](std::string_view name) -> std::optional<std::string> {
    // A view need not end in a null character, which getenv requires, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::string> non_empty(const Env& env, std::string_view name) {
  auto value = env(name);
  if (!value || value->empty()) return std::nullopt;
  return utf8::lossy(*value);
}

}  // namespace velmora::auth
