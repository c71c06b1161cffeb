#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "logs/detail.hpp"
#include "logs/route/route.hpp"

namespace velmora::logs {

// The content of the opt-in file `logs-allow.json`.
struct AllowlistFile {
  std::uint32_t version = 1;
  std::set<std::string> allowed;               // opted-in roots, ascending bytes
  std::map<std::string, Detail> detail;        // root -> level; absent means full
  std::map<std::string, std::string> workspace;  // root -> workspace id or "default"
  std::vector<route::Route> routes;            // first match wins
  std::optional<std::string> default_workspace;

  // Nothing, or the first problem: a bad workspace id, a bad route, or two ids that
  // would share one token variable.
  std::optional<std::string> validate() const;

  // 2 when the file names workspaces, routes or a default workspace; 1 otherwise, so a
  // file with only roots and levels stays readable by builds that know only version 1.
  std::uint32_t needed_version() const;

  friend bool operator==(const AllowlistFile&, const AllowlistFile&) = default;
};

}  // namespace velmora::logs
