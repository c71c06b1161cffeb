/*
 * Turns the fetched status documents into one value and prints it in two forms, as JSON or as
 * labelled text lines. `from` settles the problems and trims the queue once, so both printers work
 * from the same trimmed data and agree on whether the brain is healthy. The wording of the single
 * lines comes from the helpers in `status/lines.hpp`.
 */
#include "status/report.hpp"

#include <fmt/format.h>

#include "status/lines.hpp"
#include "text/layout.hpp"

namespace velmora::status {
namespace {

// The longest label, `Newest error`, has 12 characters, so 14 leaves two spaces before its value.
constexpr std::size_t kLabelWidth = 14;

std::string value_line(std::string_view label, std::string_view value) {
  return fmt::format("  {}{}\n", pad_end(label, kLabelWidth), value);
}

}  // namespace

Report Report::from(std::optional<std::string> workspace, nlohmann::json queue, nlohmann::json dreaming,
                    std::optional<nlohmann::json> apps) {
  // Braced initialisers run left to right, so the problems are computed before the queue is moved
  // away. The `status::` prefix is needed because plain `problems` would name the member here.
  Report report{std::move(workspace), status::problems(queue), std::move(queue), std::move(dreaming), std::nullopt};
  if (report.queue.is_object()) {
    // Taken while `jobs` is still in the queue, since the next line drops that list. A queue that
    // is no object skips this block, because erasing by key would throw on an array.
    nlohmann::json newest = newest_error(report.queue);
    report.queue.erase("jobs");
    report.queue["newest_error"] = std::move(newest);
  }
  if (apps) {
    // An absent document stays absent, while one without an `apps` member becomes JSON null. The
    // text can tell the two apart, but `to_json` writes null for both.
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
