#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora::status {

// The number of newest jobs the queue is read for.
inline constexpr int kQueueLimit = 100;

// One reason the brain needs attention.
struct Problem {
  std::string code;
  std::string text;
};

// The problems the queue document shows, in table order.
std::vector<Problem> problems(const nlohmann::json& queue);

// The newest failed job with a text error, as {source_id, project, session, error}; null without one.
nlohmann::json newest_error(const nlohmann::json& queue);

// The Jobs value, the Sources value and the Apps lines of the text report.
std::string job_counts(const nlohmann::json& queue);
std::string sources_text(const nlohmann::json& queue);
std::vector<std::string> apps_lines(const std::optional<nlohmann::json>& apps);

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
