#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "jobs/command.hpp"

namespace velmora::jobs {

// One model job as the service hands it out.
struct Job {
  std::string id;
  std::string kind = "job";
  std::optional<Agent> agent;
  std::optional<std::string> model;
  std::optional<std::string> settings;
  std::string system;
  std::string user;
};

// The job of a poll reply's "job" member; nothing when its "id" or "user" is not a
// non-empty string. Members of another type than expected count as absent.
std::optional<Job> parse_job(const nlohmann::json& value);

}  // namespace velmora::jobs
