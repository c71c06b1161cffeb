/*
 * Reads the queue document for what needs attention. `problems` checks typed members one after
 * another and collects a code and a text for each finding, while `newest_error` picks a single
 * failed job out of the job list. Neither changes the queue, and both accept a document that is
 * not an object.
 */
#include "status/problems.hpp"

#include <fmt/format.h>

#include "json/tolerant.hpp"
#include "text/layout.hpp"

namespace velmora::status {
namespace {

using json::count;
using json::is_true;
using json::object_or_null;
using json::text_member;

// Both numbers must be usable counts, so a null limit never reads as spent. Reaching the limit is
// enough, and a limit of 0 is spent at 0.
bool spent(const nlohmann::json& budget, std::string_view spent_name, std::string_view limit_name) {
  const auto used = count(budget, spent_name);
  const auto limit = count(budget, limit_name);
  return used && limit && *used >= *limit;
}

}  // namespace

std::vector<Problem> problems(const nlohmann::json& queue) {
  std::vector<Problem> found;
  const auto& counts = object_or_null(queue, "counts");
  if (const auto failed = count(counts, "failed"); failed && *failed > 0) {
    found.push_back({"failed_jobs", fmt::format("{} {} failed", *failed, plural(*failed, "job", "jobs"))});
  }
  // Anything but a true `connected` counts as no model, so an empty queue document already has
  // this problem.
  if (!is_true(object_or_null(queue, "model"), "connected")) found.push_back({"no_model", "no model connected"});
  const auto& budget = object_or_null(queue, "budget");
  if (is_true(budget, "paused")) found.push_back({"paused", "compiles paused"});
  if (spent(budget, "spent_today", "daily_tokens")) {
    found.push_back({"over_budget_today", "today's token budget is spent"});
  }
  if (spent(budget, "spent_month", "monthly_tokens")) {
    found.push_back({"over_budget_month", "this month's token budget is spent"});
  }
  return found;
}

nlohmann::json newest_error(const nlohmann::json& queue) {
  if (!queue.is_object()) return nullptr;
  const auto jobs = queue.find("jobs");
  if (jobs == queue.end() || !jobs->is_array()) return nullptr;
  // Takes the first match, so "newest" holds only if the list comes newest first.
  for (const auto& job : *jobs) {
    if (text_member(job, "status") != std::optional<std::string>("failed") || !text_member(job, "error")) continue;
    nlohmann::json error = nlohmann::json::object();
    // Absent members become null, so the result has the same four names each time; present ones
    // are copied with whatever type they have.
    for (const char* name : {"source_id", "project", "session", "error"}) {
      const auto it = job.find(name);
      error[name] = it == job.end() ? nlohmann::json(nullptr) : *it;
    }
    return error;
  }
  return nullptr;
}

}  // namespace velmora::status
