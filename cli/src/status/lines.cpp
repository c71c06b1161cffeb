/*
 * Turns the queue, dreaming and apps documents into the wording of single report lines. Each
 * function reads its members through the tolerant JSON helpers, so an absent or mistyped member
 * ends in a fallback word, a zero or a left-out part. `words` joins names for the model texts, and
 * the other helpers here settle what counts as zero and which keys are live. The functions share
 * no changing state and can be called in any order, but `newest_error_text` expects a queue that
 * already carries `newest_error`.
 */
#include "status/lines.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "json/tolerant.hpp"
#include "status/problems.hpp"
#include "text/layout.hpp"

namespace velmora::status {
namespace {

using json::count;
using json::is_true;
using json::object_member;
using json::object_or_null;
using json::text_member;

// Serves both as the print order and as the filter that tells known states from others; a state
// left out here is still printed, after these.
constexpr std::array<std::string_view, 7> kKnownJobStates = {
    "queued", "processing", "waiting-runner", "skipped-no-model", "over-budget", "failed", "done"};
// Also the print order. Each kind gets its item even when the queue says nothing of it.
constexpr std::array<std::string_view, 3> kSourceKinds = {"github", "discord", "imports"};
// Shorter names are filled with blanks to this width so that the key prefixes line up; longer ones
// are kept whole.
constexpr std::size_t kAppNameWidth = 12;

// Folds an absent or unusable count into 0, so the result can't tell "not reported" from a real
// zero.
std::uint64_t positive_count(const nlohmann::json& value, std::string_view name) {
  return count(value, name).value_or(0);
}

// Any `revoked_at` other than null marks the key as revoked, whatever its type; the value is not
// read as a time. An entry that is not an object counts as live.
bool key_is_live(const nlohmann::json& key) {
  if (!key.is_object()) return true;
  const auto revoked = key.find("revoked_at");
  return revoked == key.end() || revoked->is_null();
}

}  // namespace

std::string words(std::initializer_list<std::optional<std::string>> texts) {
  std::string joined;
  for (const auto& text : texts) {
    // Skipping empty texts as well as absent ones keeps stray blanks out: an absent provider with
    // model "m" gives "m", not " m".
    if (!text || text->empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += *text;
  }
  return joined;
}

std::string job_counts(const nlohmann::json& queue) {
  const auto* counts = object_member(queue, "counts");
  // No usable `counts` object means the numbers are not known, which differs from the "no jobs
  // yet" of an object without a positive count.
  if (counts == nullptr) return "unknown";
  std::vector<std::string> names(kKnownJobStates.begin(), kKnownJobStates.end());
  for (const auto& [name, value] : counts->items()) {
    if (std::find(kKnownJobStates.begin(), kKnownJobStates.end(), name) == kKnownJobStates.end()) {
      names.push_back(name);  // the object iterates in ascending byte order
    }
  }
  std::vector<std::string> items;
  for (const auto& name : names) {
    // Known states the queue doesn't mention drop out here along with zero and unusable counts.
    // With {"zeta":2,"queued":5,"done":0} the names run through the known states and then "zeta",
    // giving "queued 5 · zeta 2".
    if (const auto n = count(*counts, name); n && *n > 0) items.push_back(fmt::format("{} {}", name, grouped(*n)));
  }
  if (items.empty()) return "no jobs yet";
  return fmt::format("{}", fmt::join(items, " · "));
}

std::string model_text(const nlohmann::json& queue) {
  const auto& model = object_or_null(queue, "model");
  if (is_true(model, "connected")) {
    const std::string named = words({text_member(model, "provider"), text_member(model, "model")});
    // With provider "p", model "m" and `runner` true the line reads "connected: p m (your
    // runner)"; without both names it is "connected (your runner)".
    const std::string value = named.empty() ? "connected" : fmt::format("connected: {}", named);
    return is_true(model, "runner") ? fmt::format("{} (your runner)", value) : value;
  }
  // Parked jobs are looked at only without a connected model, so a connected one hides any that
  // are still counted.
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
  // The pause is put in front of the figures rather than replacing them, so the spending stays
  // readable.
  return is_true(budget, "paused") ? fmt::format("paused · {}", value) : value;
}

std::string sources_text(const nlohmann::json& queue) {
  const auto& sources = object_or_null(queue, "sources");
  std::vector<std::string> items;
  for (const std::string_view kind : kSourceKinds) {
    const auto& source = object_or_null(sources, kind);
    std::string item = fmt::format("{} {} pending, {} compiled", text_member(source, "label").value_or(""),
                                   grouped(positive_count(source, "sources_pending")),
                                   grouped(positive_count(source, "sources_compiled")));
    // The failed number comes from the nested `units` object, while pending and compiled sit on
    // the source itself. A source labelled "S" with 1200 pending, 3 compiled and 1 failed unit
    // gives "S 1,200 pending, 3 compiled, 1 unit failed".
    if (const auto failed = count(object_or_null(source, "units"), "failed"); failed && *failed > 0) {
      item = fmt::format("{}, {} {} failed", item, *failed, plural(*failed, "unit", "units"));
    }
    items.push_back(std::move(item));
  }
  return fmt::format("{}", fmt::join(items, " · "));
}

std::string newest_error_text(const nlohmann::json& queue) {
  const auto* newest = object_member(queue, "newest_error");
  if (newest == nullptr) {
    // `counts` can include failed jobs that the newest error was not drawn from, so a missing
    // error doesn't prove that nothing failed; the total is added to say so.
    const std::uint64_t failed = positive_count(object_or_null(queue, "counts"), "failed");
    if (failed > 0) return fmt::format("none among the newest {} jobs ({} failed in all)", kQueueLimit, failed);
    return "none";
  }
  std::string error = text_member(*newest, "error").value_or("");
  // A line break inside the error would split the report line, so each becomes one blank and the
  // length stays the same.
  for (char& c : error) {
    if (c == '\n') c = ' ';
  }
  std::vector<std::string> parts;
  // Only the parts with a text are named: project "web" without a session adds "(project web)",
  // and with neither the error stands alone without brackets.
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
  // Provider and model are named only for a usable model; otherwise the role is followed by "(not
  // connected)" even if the document names them.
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
    // Counts the array's entries without looking into them; anything but an array leaves the
    // number at 0.
    if (it != dreaming.end() && it->is_array()) waiting = it->size();
  }
  return fmt::format("{} alias {} waiting for an owner", grouped(waiting),
                     plural(waiting, "suggestion", "suggestions"));
}

std::vector<std::string> apps_lines(const std::optional<nlohmann::json>& apps) {
  // An absent document and a document holding null differ: the first gives this line, the second
  // falls through to "none connected".
  if (!apps) return {"apps: owner only"};
  std::vector<std::string> lines;
  if (apps->is_array()) {
    for (const auto& app : *apps) {
      if (is_true(app, "disabled")) continue;
      const std::string name = pad_end(text_member(app, "app").value_or(""), kAppNameWidth);
      // Remembers the line count so that the check after the keys can tell whether this app added
      // a line. An app with only revoked keys, an empty list or no list at all then still shows up
      // once.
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
  // Reached with no lines also when every app is disabled, not just when the list is empty.
  if (lines.empty()) lines.emplace_back("none connected");
  return lines;
}

}  // namespace velmora::status
