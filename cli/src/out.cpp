#include "out.hpp"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "json/write.hpp"
#include "text/printable.hpp"

namespace velmora {

void Out::json_or(const nlohmann::json& value, const std::function<void()>& render) const {
  if (!json) {
    render();
    return;
  }
  std::string line = json::compact(value);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

void Out::error(std::string_view message) const {
  std::string line;
  if (json) {
    line = json::compact(nlohmann::json{{"error", std::string(message)}});
  } else {
    line = "error: ";
    // Messages can carry a server's text; a terminal must not take it as control codes.
    line += printable(message);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace velmora
