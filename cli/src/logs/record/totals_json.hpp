#pragma once

#include <nlohmann/json_fwd.hpp>

#include "logs/record/record.hpp"

namespace velmora::logs {

// The totals as a JSON value, for reports; `cost_usd` is null when absent or not finite.
nlohmann::json totals_json(const Totals& totals);

}  // namespace velmora::logs
