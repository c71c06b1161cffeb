/*
 * Derives the repository facts from the text of the root alone, without running git.
 */
#include "logs/route/hivemoor_repo.hpp"

#include <string>

#include "logs/hivemoor/root.hpp"
#include "logs/route/route.hpp"

namespace velmora::logs::hivemoor {

std::optional<route::Repo> repo_of(std::string_view root) {
  if (!root.starts_with(kScheme)) return std::nullopt;
  const std::string_view rest = root.substr(kScheme.size());
  const auto slash = rest.find('/');
  // Exactly one slash may follow the scheme: "a/b" gives owner "a" and name "b", while "a" and
  // "a/b/c" give nothing.
  if (slash == rest.npos || rest.find('/', slash + 1) != rest.npos) return std::nullopt;
  return route::Repo{std::string(root), std::string(rest.substr(slash + 1)),
                     route::Remote{std::string(route::kGitHubHost), std::string(rest.substr(0, slash))}};
}

}  // namespace velmora::logs::hivemoor
