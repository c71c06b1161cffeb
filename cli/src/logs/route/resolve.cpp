#include "logs/route/resolve.hpp"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "logs/route/hivemoor_repo.hpp"
#include "logs/match/roots.hpp"
#include "text/utf8.hpp"

namespace velmora::logs {
namespace {

route::Destination to(const std::string& workspace) {
  return workspace == "default" ? route::Destination::default_workspace() : route::Destination::named(workspace);
}

}  // namespace

Resolution resolve(std::string_view folder, const AllowlistFile& file, route::Repos& repos) {
  if (auto nearest = nearest_explicit(file, folder)) {
    return {.destination = to(nearest->second), .explicit_root = nearest->first};
  }
  if (file.routes.empty()) return {};

  route::RepoAnswer facts = fmt::format("{} names an organisation, not a repository", folder);
  if (folder.starts_with("hivemoor://")) {
    if (auto repo = hivemoor::repo_of(folder)) facts = *repo;
  } else {
    facts = repos.of(folder);
  }
  if (const auto* failure = std::get_if<std::string>(&facts)) {
    return {.destination = route::Destination::unroutable(*failure), .reason = *failure};
  }
  const auto& repo = std::get<route::Repo>(facts);
  Resolution resolution{.top = repo.top};
  const auto match = route::first_match(file.routes, repo);
  if (const auto* failure = std::get_if<std::string>(&match)) {
    resolution.destination = route::Destination::unroutable(*failure);
    resolution.reason = *failure;
  } else if (const auto* found = std::get_if<route::RouteMatch>(&match)) {
    resolution.destination = to(found->workspace);
    resolution.reason = found->description;
  }
  return resolution;
}

route::Destination destination_for(const AllowlistFile& file, route::Repos& repos,
                                   const std::vector<std::string>& cwds) {
  std::vector<route::Destination> destinations;
  destinations.reserve(cwds.size());
  for (const auto& cwd : cwds) destinations.push_back(resolve(cwd, file, repos).destination);
  return route::Destination::combine(destinations);
}

}  // namespace velmora::logs

namespace velmora::logs::route {
namespace {

bool same_ascii_ignoring_case(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}


}  // namespace

std::variant<std::monostate, RouteMatch, std::string> first_match(const std::vector<Route>& routes,
                                                                  const Repo& repo) {
  // A remote_owner route on another host does not decide a checkout; later routes may,
  // one written for that host among them. Only when none does is the host named.
  std::optional<std::string> other_host;
  for (const auto& route : routes) {
    if (route.remote_owner) {
      if (const auto* reason = std::get_if<std::string>(&repo.remote)) return *reason;
      const auto& remote = std::get<Remote>(repo.remote);
      const std::string_view host = route.host ? std::string_view(*route.host) : kGitHubHost;
      if (!same_ascii_ignoring_case(remote.host, host)) {
        if (!other_host) {
          other_host = fmt::format("the remote is on {}, not {}; a route on that host decides it", remote.host, host);
        }
        continue;
      }
      if (same_ascii_ignoring_case(remote.owner, *route.remote_owner)) return RouteMatch{route.workspace, route.describe()};
    } else if (route.folder_glob) {
      if (glob_matches(*route.folder_glob, repo.name)) return RouteMatch{route.workspace, route.describe()};
    }
  }
  if (other_host) return *other_host;
  return std::monostate{};
}

bool glob_matches(std::string_view glob_text, std::string_view name_text) {
  const std::u32string glob = utf8::scalars(glob_text);
  const std::u32string name = utf8::scalars(name_text);
  std::size_t g = 0, n = 0;
  std::optional<std::size_t> star;  // glob position after the last "*"
  std::size_t star_name = 0;        // name position that "*" absorbed up to
  while (n < name.size()) {
    if (g < glob.size() && glob[g] == U'*') {
      star = ++g;
      star_name = n;
    } else if (g < glob.size() && (glob[g] == U'?' || glob[g] == name[n])) {
      ++g;
      ++n;
    } else if (star) {
      g = *star;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == U'*') ++g;
  return g == glob.size();
}

}  // namespace velmora::logs::route
