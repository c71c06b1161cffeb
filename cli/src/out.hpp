#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace velmora {

// The output mode of one run, chosen by `--json`.
struct Out {
  bool json = false;

  // Prints `value` as one compact JSON line in JSON mode; otherwise calls `render`,
  // which writes the human text of the same result to standard output.
  void json_or(const nlohmann::json& value, const std::function<void()>& render) const;

  // Prints one failure on standard error: a JSON object {"error": message} or "error: message".
  void error(std::string_view message) const;
};

}  // namespace velmora
