#pragma once

#include <optional>
#include <string>
#include <vector>

#include "error.hpp"
#include "logs/optin/allowlist.hpp"
#include "logs/route/repo.hpp"
#include "logs/route/resolve.hpp"
#include "out.hpp"

namespace velmora::logs {

// One checkout inside a root whose checkouts are routed one by one.
struct RepoRow {
  std::string path;
  std::string effective;
  std::optional<std::string> route_reason;
  friend bool operator==(const RepoRow&, const RepoRow&) = default;
};

// What `logs status` reports for one opted-in root.
struct RootStatus {
  std::string effective;  // a destination label, or "per-repository"
  std::vector<RepoRow> repos;
  std::optional<std::string> route_reason;
  std::optional<std::string> explicit_from;
  std::optional<std::string> repo_top;
  friend bool operator==(const RootStatus&, const RootStatus&) = default;
};

// The status of one root from its resolution, the file and the run's git cache.
RootStatus root_status(const std::string& root, const Resolution& resolution, const AllowlistFile& file,
                       route::Repos& repos);

// `logs status`: which roots are opted in, where each sends and why, and the routes.
Result<> status(const Out& out);

}  // namespace velmora::logs
