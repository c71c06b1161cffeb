/*
 * Turns the environment's default workspace and the opt-in file into a text that identifies the
 * routing and the workspace the default sign-in is checked against. Only the first function reads
 * the environment; the other two work from their arguments alone.
 */
#include "logs/sync/routing.hpp"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "json/write.hpp"
#include "text/utf8.hpp"

namespace velmora::logs {

std::optional<std::string> app_default_workspace() {
  const char* value = std::getenv("VELMORA_DEFAULT_WORKSPACE");
  if (value == nullptr || *value == '\0' || !utf8::valid(value)) return std::nullopt;
  return std::string(value);
}

std::string routing_text(const std::optional<std::string>& app_default, const AllowlistFile& file) {
  // Routes keep their order in `file.routes`, so swapping two different ones changes the text;
  // with no routes this prints as [].
  nlohmann::json routes = nlohmann::json::array();
  for (const auto& route : file.routes) routes.push_back(route.to_json());
  nlohmann::json workspace = nlohmann::json::object();
  for (const auto& [root, id] : file.workspace) workspace[root] = id;
  const auto or_null = [](const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
  };
  return json::compact({{"app_default", or_null(app_default)},
                        {"default_workspace", or_null(file.default_workspace)},
                        {"routes", std::move(routes)},
                        {"workspace", std::move(workspace)}});
}

ExpectedDefault expected_default(const std::optional<std::string>& app_default,
                                 const std::optional<std::string>& file_default) {
  using Kind = ExpectedDefault::Kind;
  // With no app default and "f" in the file, the result is Id "f"; with neither, it is None.
  if (!app_default) return file_default ? ExpectedDefault{Kind::Id, *file_default} : ExpectedDefault{};
  if (!file_default || *file_default == *app_default) return {Kind::Id, *app_default};
  // The id stays empty here, so callers must look at `kind` first.
  return {Kind::Conflicting, {}};
}

}  // namespace velmora::logs
