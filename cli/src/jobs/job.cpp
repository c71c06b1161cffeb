/*
 * Turns one JSON value from the service into a Job, or into nothing when it cannot be worked on.
 * Two small readers fold missing, mistyped and, where it matters, empty members into nullopt, so
 * parse_job has a single kind of absence to handle.
 */
#include "jobs/job.hpp"

#include <nlohmann/json.hpp>

#include "jobs/agent.hpp"

namespace velmora::jobs {
namespace {

std::optional<std::string> string_member(const nlohmann::json& value, const char* name) {
  auto it = value.find(name);
  if (it == value.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::string> non_empty_member(const nlohmann::json& value, const char* name) {
  auto text = string_member(value, name);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<Job> parse_job(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  auto id = non_empty_member(value, "id");
  auto user = non_empty_member(value, "user");
  if (!id || !user) return std::nullopt;
  // The id becomes one piece of the answer's path, which "." or ".." cannot be.
  if (*id == "." || *id == "..") return std::nullopt;
  Job job;
  job.id = std::move(*id);
  job.user = std::move(*user);
  // Assigned only when present, so an empty or missing kind leaves the default "job" in place.
  if (auto kind = non_empty_member(value, "kind")) job.kind = std::move(*kind);
  if (auto agent = string_member(value, "agent")) job.agent = agent_named(*agent);
  job.model = non_empty_member(value, "model");
  job.settings = non_empty_member(value, "settings");
  // Read without the emptiness check, because an absent system text and an empty one both end up
  // as "".
  job.system = string_member(value, "system").value_or("");
  return job;
}

}  // namespace velmora::jobs
