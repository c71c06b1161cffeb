#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "status/problems.hpp"

namespace velmora::status {

struct Report {
  std::optional<std::string> workspace;
  std::vector<Problem> problems;
  nlohmann::json queue;  // without `jobs`, with `newest_error`
  nlohmann::json dreaming;
  std::optional<nlohmann::json> apps;  // none when only the owner may list apps

  // Builds the report from the three documents as received.
  static Report from(std::optional<std::string> workspace, nlohmann::json queue, nlohmann::json dreaming,
                     std::optional<nlohmann::json> apps);

  nlohmann::json to_json() const;
  std::string text() const;
};

}  // namespace velmora::status
