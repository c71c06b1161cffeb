#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "logs/optin/allowlist.hpp"
#include "logs/route/destination.hpp"
#include "logs/route/repo.hpp"
#include "logs/route/route.hpp"

namespace velmora::logs {

// The routing answer for one folder.
struct Resolution {
  route::Destination destination;     // never Mixed
  std::optional<std::string> reason;  // the matched route's description, or the failure
  std::optional<std::string> explicit_root;  // the enclosing root whose entry decided
  std::optional<std::string> top;     // the checkout whose facts the routes were tested on

  friend bool operator==(const Resolution&, const Resolution&) = default;
};

// A root's own (or nearest enclosing) entry, else the first matching route, else Default.
Resolution resolve(std::string_view folder, const AllowlistFile& file, route::Repos& repos);

// The combined destination of a session's working directories.
route::Destination destination_for(const AllowlistFile& file, route::Repos& repos,
                                   const std::vector<std::string>& cwds);

}  // namespace velmora::logs

namespace velmora::logs::route {

struct RouteMatch {
  std::string workspace;
  std::string description;
};

// The first route that matches the facts, nothing, or why the facts cannot be routed.
std::variant<std::monostate, RouteMatch, std::string> first_match(const std::vector<Route>& routes,
                                                                  const Repo& repo);

// The whole name matches the whole glob: "?" one character, "*" any run, no escapes.
bool glob_matches(std::string_view glob, std::string_view name);

}  // namespace velmora::logs::route
