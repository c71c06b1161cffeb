#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "jobs/command.hpp"

// The runner's event lines: one compact JSON object a line (sorted members, member
// "event" naming it) with `--json`, else its text form. The desktop app reads them.
namespace velmora::jobs {

struct Event {
  nlohmann::json value;
  std::string text;
};

Event started(const std::vector<Agent>& agents);
Event claimed(std::string_view job, std::string_view kind, Agent agent, const std::optional<std::string>& model);
Event done(std::string_view job, std::string_view kind, double seconds, std::uint64_t prompt_tokens,
           std::uint64_t completion_tokens);
// `reason` is an outcome word or "rejected".
Event failed(std::string_view job, std::string_view reason);
Event error(std::string_view message);
Event stopped();

// Writes one whole line; false when it could not be written.
using LineSink = std::function<bool(std::string_view line)>;
// Standard output, flushed after every line.
LineSink stdout_lines();

// The line of `event` in the output mode, with its newline. Text from the service is made
// safe for a terminal.
std::string line(const Event& event, bool json);

// Texts show a job by its first eight characters; JSON carries the whole id.
std::string short_id(std::string_view id);

// The elapsed seconds of a job, rounded to tenths, half away from zero.
double tenths(double seconds);

}  // namespace velmora::jobs
