#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace velmora::logs::route {

// The git host a remote_owner route applies to when it names none.
inline constexpr std::string_view kGitHubHost = "github.com";

// One routing rule of the opt-in file: exactly one matcher and the workspace it sends to.
struct Route {
  std::optional<std::string> remote_owner;
  std::optional<std::string> folder_glob;
  std::optional<std::string> host;
  std::string workspace;

  // Nothing, or why the route is not valid.
  std::optional<std::string> validate() const;

  // "remote_owner {} on {}", "folder_glob {}" or "no matcher".
  std::string describe() const;

  // The route as a generic JSON value (members in sorted order), for reports.
  nlohmann::json to_json() const;

  friend bool operator==(const Route&, const Route&) = default;
};

}  // namespace velmora::logs::route
