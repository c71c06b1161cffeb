#include "status/report.hpp"

#include <fmt/format.h>

#include <array>

#include "json/tolerant.hpp"
#include "text/layout.hpp"

namespace velmora::status {
namespace {

using json::count;
using json::is_true;
using json::object_member;
using json::text_member;

constexpr std::array<std::string_view, 7> kKnownJobStates = {
    "queued", "processing", "waiting-runner", "skipped-no-model", "over-budget", "failed", "done"};
constexpr std::array<std::string_view, 3> kSourceKinds = {"github", "discord", "imports"};
constexpr std::size_t kLabelWidth = 14;
constexpr std::size_t kAppNameWidth = 12;

const nlohmann::json& null_json() {
  static const nlohmann::json null;
  return null;
}

const nlohmann::json& object_or_null(const nlohmann::json& value, std::string_view name) {
  const auto* found = object_member(value, name);
  return found != nullptr ? *found : null_json();
}

std::string plural(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::string(n == 1 ? one : many);
}

bool spent(const nlohmann::json& budget, std::string_view spent_name, std::string_view limit_name) {
  const auto used = count(budget, spent_name);
  const auto limit = count(budget, limit_name);
  return used && limit && *used >= *limit;
}

std::string value_line(std::string_view label, std::string_view value) {
  return fmt::format("  {}{}\n", pad_end(label, kLabelWidth), value);
}

std::uint64_t positive_count(const nlohmann::json& value, std::string_view name) {
  return count(value, name).value_or(0);
}

// The texts that are present and not empty, joined with one blank.
std::string words(std::initializer_list<std::optional<std::string>> texts) {
  std::string joined;
  for (const auto& text : texts) {
    if (!text || text->empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += *text;
  }
  return joined;
}

std::string model_text(const nlohmann::json& queue) {
  const auto& model = object_or_null(queue, "model");
  if (is_true(model, "connected")) {
    const std::string named = words({text_member(model, "provider"), text_member(model, "model")});
    const std::string value = named.empty() ? "connected" : fmt::format("connected: {}", named);
    return is_true(model, "runner") ? fmt::format("{} (your runner)", value) : value;
  }
  const std::uint64_t parked = positive_count(object_or_null(queue, "counts"), "skipped-no-model");
  if (parked > 0) return fmt::format("not connected — jobs are parked (skipped-no-model: {})", grouped(parked));
  return "not connected";
}

std::string budget_text(const nlohmann::json& queue) {
  const auto& budget = object_or_null(queue, "budget");
  const std::string value = fmt::format(
      "{} of {} tokens today · {} of {} this month", grouped(positive_count(budget, "spent_today")),
      grouped(positive_count(budget, "daily_tokens")), grouped(positive_count(budget, "spent_month")),
      grouped(positive_count(budget, "monthly_tokens")));
  return is_true(budget, "paused") ? fmt::format("paused · {}", value) : value;
}

std::string newest_error_text(const nlohmann::json& queue) {
  const auto* newest = object_member(queue, "newest_error");
  if (newest == nullptr) {
    const std::uint64_t failed = positive_count(object_or_null(queue, "counts"), "failed");
    if (failed > 0) return fmt::format("none among the newest {} jobs ({} failed in all)", kQueueLimit, failed);
    return "none";
  }
  std::string error = text_member(*newest, "error").value_or("");
  for (char& c : error) {
    if (c == '\n') c = ' ';
  }
  std::vector<std::string> parts;
  for (const char* part : {"project", "session"}) {
    const auto value = text_member(*newest, part);
    if (value && !value->empty()) parts.push_back(fmt::format("{} {}", part, *value));
  }
  if (parts.empty()) return error;
  return fmt::format("{} ({})", error, fmt::join(parts, ", "));
}

std::string dreaming_state(const nlohmann::json& dreaming) {
  const auto& model = object_or_null(dreaming, "model");
  const std::string role = text_member(model, "role").value_or("");
  std::string model_value;
  if (is_true(model, "usable")) {
    const std::string named = words({text_member(model, "provider"), text_member(model, "model")});
    model_value = named.empty() ? role : fmt::format("{} ({})", role, named);
  } else {
    model_value = fmt::format("{} (not connected)", role);
  }
  const auto last_run = text_member(object_or_null(dreaming, "status"), "last_run_at");
  return fmt::format("{}, {} · model {} · last run {}", is_true(dreaming, "enabled") ? "on" : "off",
                     is_true(dreaming, "rules_enabled") ? "rules on" : "rules off", model_value,
                     last_run.value_or("never"));
}

std::string aliases_text(const nlohmann::json& dreaming) {
  std::uint64_t waiting = 0;
  if (dreaming.is_object()) {
    const auto it = dreaming.find("alias_suggestions");
    if (it != dreaming.end() && it->is_array()) waiting = it->size();
  }
  return fmt::format("{} alias {} waiting for an owner", grouped(waiting),
                     plural(waiting, "suggestion", "suggestions"));
}

bool key_is_live(const nlohmann::json& key) {
  if (!key.is_object()) return true;
  const auto revoked = key.find("revoked_at");
  return revoked == key.end() || revoked->is_null();
}

}  // namespace

std::vector<Problem> problems(const nlohmann::json& queue) {
  std::vector<Problem> found;
  const auto& counts = object_or_null(queue, "counts");
  if (const auto failed = count(counts, "failed"); failed && *failed > 0) {
    found.push_back({"failed_jobs", fmt::format("{} {} failed", *failed, plural(*failed, "job", "jobs"))});
  }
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
  for (const auto& job : *jobs) {
    if (text_member(job, "status") != std::optional<std::string>("failed") || !text_member(job, "error")) continue;
    nlohmann::json error = nlohmann::json::object();
    for (const char* name : {"source_id", "project", "session", "error"}) {
      const auto it = job.find(name);
      error[name] = it == job.end() ? nlohmann::json(nullptr) : *it;
    }
    return error;
  }
  return nullptr;
}

std::string job_counts(const nlohmann::json& queue) {
  const auto* counts = object_member(queue, "counts");
  if (counts == nullptr) return "unknown";
  std::vector<std::string> names(kKnownJobStates.begin(), kKnownJobStates.end());
  for (const auto& [name, value] : counts->items()) {
    if (std::find(kKnownJobStates.begin(), kKnownJobStates.end(), name) == kKnownJobStates.end()) {
      names.push_back(name);  // the object iterates in ascending byte order
    }
  }
  std::vector<std::string> items;
  for (const auto& name : names) {
    if (const auto n = count(*counts, name); n && *n > 0) items.push_back(fmt::format("{} {}", name, grouped(*n)));
  }
  if (items.empty()) return "no jobs yet";
  return fmt::format("{}", fmt::join(items, " · "));
}

std::string sources_text(const nlohmann::json& queue) {
  const auto& sources = object_or_null(queue, "sources");
  std::vector<std::string> items;
  for (const std::string_view kind : kSourceKinds) {
    const auto& source = object_or_null(sources, kind);
    std::string item = fmt::format("{} {} pending, {} compiled", text_member(source, "label").value_or(""),
                                   grouped(positive_count(source, "sources_pending")),
                                   grouped(positive_count(source, "sources_compiled")));
    if (const auto failed = count(object_or_null(source, "units"), "failed"); failed && *failed > 0) {
      item = fmt::format("{}, {} {} failed", item, *failed, plural(*failed, "unit", "units"));
    }
    items.push_back(std::move(item));
  }
  return fmt::format("{}", fmt::join(items, " · "));
}

std::vector<std::string> apps_lines(const std::optional<nlohmann::json>& apps) {
  if (!apps) return {"apps: owner only"};
  std::vector<std::string> lines;
  if (apps->is_array()) {
    for (const auto& app : *apps) {
      if (is_true(app, "disabled")) continue;
      const std::string name = pad_end(text_member(app, "app").value_or(""), kAppNameWidth);
      const std::size_t before = lines.size();
      const auto keys = app.is_object() ? app.find("keys") : app.end();
      if (app.is_object() && keys != app.end() && keys->is_array()) {
        for (const auto& key : *keys) {
          if (!key_is_live(key)) continue;
          lines.push_back(fmt::format("{}{} · last used {}", name, text_member(key, "prefix").value_or(""),
                                      text_member(key, "last_used_at").value_or("never")));
        }
      }
      if (lines.size() == before) lines.push_back(name + "no live key");
    }
  }
  if (lines.empty()) lines.emplace_back("none connected");
  return lines;
}

Report Report::from(std::optional<std::string> workspace, nlohmann::json queue, nlohmann::json dreaming,
                    std::optional<nlohmann::json> apps) {
  Report report{std::move(workspace), status::problems(queue), std::move(queue), std::move(dreaming), std::nullopt};
  if (report.queue.is_object()) {
    nlohmann::json newest = newest_error(report.queue);
    report.queue.erase("jobs");
    report.queue["newest_error"] = std::move(newest);
  }
  if (apps) {
    const auto it = apps->is_object() ? apps->find("apps") : apps->end();
    report.apps = apps->is_object() && it != apps->end() ? *it : nlohmann::json(nullptr);
  }
  return report;
}

nlohmann::json Report::to_json() const {
  nlohmann::json listed = nlohmann::json::array();
  for (const Problem& p : problems) listed.push_back({{"code", p.code}, {"text", p.text}});
  return {{"apps", apps ? *apps : nlohmann::json(nullptr)},
          {"dreaming", dreaming},
          {"healthy", problems.empty()},
          {"problems", listed},
          {"queue", queue},
          {"workspace", workspace ? nlohmann::json(*workspace) : nlohmann::json(nullptr)}};
}

std::string Report::text() const {
  const std::string name = workspace ? fmt::format("workspace {}", *workspace) : "the default workspace";
  std::string out;
  if (problems.empty()) {
    out = fmt::format("Brain status for {}: healthy\n", name);
  } else {
    std::vector<std::string> texts;
    for (const Problem& p : problems) texts.push_back(p.text);
    out = fmt::format("Brain status for {}: needs attention ({})\n", name, fmt::join(texts, "; "));
  }
  out += "Queue\n";
  out += value_line("Jobs", job_counts(queue));
  out += value_line("Model", model_text(queue));
  out += value_line("Budget", budget_text(queue));
  out += value_line("Sources", sources_text(queue));
  out += value_line("Newest error", newest_error_text(queue));
  out += "Dreaming\n";
  out += value_line("State", dreaming_state(dreaming));
  out += value_line("Aliases", aliases_text(dreaming));
  out += "Apps\n";
  for (const std::string& line : apps_lines(apps)) out += fmt::format("  {}\n", line);
  return out;
}

}  // namespace velmora::status
