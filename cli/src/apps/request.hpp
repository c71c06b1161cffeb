#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/command.hpp"

namespace velmora::apps {

// The one request of a subcommand; each name in the path is one encoded segment.
struct AppsRequest {
  std::string method;
  std::string path;
  std::optional<nlohmann::json> body;
};

AppsRequest request_for(const AppsCommand& command);

}  // namespace velmora::apps
