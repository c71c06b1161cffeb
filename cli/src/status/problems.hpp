#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What the queue document says needs attention.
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

}  // namespace velmora::status
