/*
 * Validates an allowlist and works out the lowest file version that can hold it. Validation
 * returns the first problem as a message: ids are checked for form before the ids of roots and
 * routes are compared for clashing token variables.
 */
#include "logs/optin/allowlist.hpp"

#include <fmt/format.h>

#include "auth/token.hpp"

#include "logs/optin/workspace_id.hpp"

namespace velmora::logs {

std::optional<std::string> AllowlistFile::validate() const {
  for (const auto& [root, id] : workspace) {
    if (!is_workspace_id(id)) return fmt::format("{}: {}", root, workspace_id_message(id));
  }
  if (default_workspace && !is_workspace_id(*default_workspace)) {
    return fmt::format("default_workspace: {}", workspace_id_message(*default_workspace));
  }
  for (const auto& route : routes) {
    if (auto problem = route.validate()) return problem;
  }

  // Two ids with one token variable would silently share a token.
  std::map<std::string, std::string> id_by_variable;
  // The map is shared by both loops below, so a root's id can clash with a route's. Repeating the
  // same id is allowed, and "default" is left out of the comparison.
  auto clash = [&](const std::string& id) -> std::optional<std::string> {
    if (id == "default") return std::nullopt;
    std::string variable = auth::workspace_env_var(id);
    auto [it, added] = id_by_variable.emplace(variable, id);
    if (added || it->second == id) return std::nullopt;
    return fmt::format("workspace ids `{}` and `{}` would share the environment variable {}; rename one",
                       it->second, id, variable);
  };
  for (const auto& [root, id] : workspace) {
    if (auto problem = clash(id)) return problem;
  }
  for (const auto& route : routes) {
    if (auto problem = clash(route.workspace)) return problem;
  }
  return std::nullopt;
}

std::uint32_t AllowlistFile::needed_version() const {
  // Version 1 is enough only while there are no workspace roots, no routes and no default
  // workspace; any one of them needs 2.
  return workspace.empty() && routes.empty() && !default_workspace ? 1 : 2;
}

}  // namespace velmora::logs
