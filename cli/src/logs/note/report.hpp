#pragma once

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "logs/note/plan.hpp"

namespace velmora::logs::note {

// The "note" member of a sync report row and the status word its notes tally counts.
std::pair<nlohmann::json, std::string> report(const std::optional<Planned>& planned, bool dry_run);

}  // namespace velmora::logs::note
