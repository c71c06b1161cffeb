/*
 * Turns a planned note and its outcome into a JSON value and a status word for the sync report.
 * One visit of the outcome picks the word and adds the members that belong to it, so the two
 * agree.
 */
#include "logs/note/report.hpp"

#include <type_traits>

namespace velmora::logs::note {

std::pair<nlohmann::json, std::string> report(const std::optional<Planned>& planned, bool dry_run) {
  if (!planned) return {nullptr, "no_repo"};
  nlohmann::json value = {{"project", planned->project}, {"slug", planned->slug}};
  std::string status = std::visit(
      [&](const auto& outcome) -> std::string {
        using T = std::decay_t<decltype(outcome)>;
        if constexpr (std::is_same_v<T, Pending>) {
          // The dry-run flag matters only for a note that was never attempted.
          return dry_run ? "would_write" : "not_written";
        } else if constexpr (std::is_same_v<T, Failed>) {
          value["error"] = outcome.error;
          return "failed";
        } else {
          value["id"] = outcome.id;
          value["url"] = outcome.url;
          return std::is_same_v<T, Written> ? "written" : "unchanged";
        }
      },
      planned->outcome);
  // The word is copied into the object before it is moved out below.
  value["status"] = status;
  return {std::move(value), std::move(status)};
}

}  // namespace velmora::logs::note
