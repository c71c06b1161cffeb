/*
 * Builds the JSON object with the cost set to null, then replaces it only when there is a finite
 * number.
 */
#include "logs/record/totals_json.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

namespace velmora::logs {

nlohmann::json totals_json(const Totals& totals) {
  nlohmann::json value = {
      {"input_tokens", totals.input_tokens},
      {"output_tokens", totals.output_tokens},
      {"cache_read_tokens", totals.cache_read_tokens},
      {"cache_creation_tokens", totals.cache_creation_tokens},
      {"reasoning_tokens", totals.reasoning_tokens},
      {"cost_usd", nullptr},
  };
  // JSON has no NaN or infinity. The optional is tested before it is read.
  if (totals.cost_usd && std::isfinite(*totals.cost_usd)) value["cost_usd"] = *totals.cost_usd;
  return value;
}

}  // namespace velmora::logs
