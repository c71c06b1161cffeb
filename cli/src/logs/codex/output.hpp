#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <simdjson.h>

// What a Codex tool-call output line says about its call.
namespace velmora::logs::codex {

struct CallResult {
  std::string text;
  std::optional<std::int64_t> exit_code;
  std::optional<std::string_view> status;
  // The spawned agent's path when the output names one (`task_name`).
  std::optional<std::string> task_name;
};

// Reads the `output` member of an output line: a text or an object with `content` or
// `output` and `success`; exit codes come from JSON metadata or "Process exited" lines.
CallResult call_result(std::optional<simdjson::dom::element> output, simdjson::dom::parser& parser);

}  // namespace velmora::logs::codex
