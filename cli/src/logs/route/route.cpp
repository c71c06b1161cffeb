#include "logs/route/route.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "logs/optin/workspace_id.hpp"

namespace velmora::logs::route {
namespace {

constexpr std::string_view kOneMatcher =
    "a route names exactly one non-empty matcher: remote_owner or folder_glob";

bool is_host_name(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
  });
}

}  // namespace

std::optional<std::string> Route::validate() const {
  if (!remote_owner) {
    if (!folder_glob || folder_glob->empty()) return std::string(kOneMatcher);
    if (host) return std::string("`host` only applies to a remote_owner route");
  } else {
    if (folder_glob || remote_owner->empty()) return std::string(kOneMatcher);
    if (host && !is_host_name(*host)) return fmt::format("`{}` is not a git host name", *host);
  }
  if (!is_workspace_id(workspace)) return workspace_id_message(workspace);
  return std::nullopt;
}

std::string Route::describe() const {
  if (remote_owner) return fmt::format("remote_owner {} on {}", *remote_owner, host ? *host : kGitHubHost);
  if (folder_glob) return fmt::format("folder_glob {}", *folder_glob);
  return "no matcher";
}

nlohmann::json Route::to_json() const {
  nlohmann::json value = nlohmann::json::object();
  if (remote_owner) value["remote_owner"] = *remote_owner;
  if (folder_glob) value["folder_glob"] = *folder_glob;
  if (host) value["host"] = *host;
  value["workspace"] = workspace;
  return value;
}

}  // namespace velmora::logs::route
