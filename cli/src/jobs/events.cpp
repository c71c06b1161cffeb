/*
 * Builds each event twice from the same arguments, as a JSON value and as a sentence, and turns
 * one of the two into an output line. The builders keep outside text as it came; line() makes the
 * sentence printable and adds the newline, and the sink writes and flushes the result.
 */
#include "jobs/events.hpp"

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "jobs/agent.hpp"
#include "json/write.hpp"
#include "text/printable.hpp"
#include "text/utf8.hpp"

namespace velmora::jobs {
// Counts characters, not bytes: nine "é" become eight, which is 16 bytes. Invalid UTF-8 is
// replaced first, so the cut works on well-formed text.
std::string short_id(std::string_view id) { return std::string(utf8::prefix_scalars(utf8::lossy(id), 8)); }

Event started(const std::vector<Agent>& agents) {
  auto names = nlohmann::json::array();
  std::vector<std::string_view> shown;
  for (Agent agent : agents) {
    names.push_back(name(agent));
    shown.push_back(name(agent));
  }
  std::string text = shown.empty() ? "no agent found"
                                   : fmt::format("Running brain jobs with {} — your subscription, on this machine. "
                                                 "Ctrl-C stops.",
                                                 fmt::join(shown, " / "));
  return {{{"event", "started"}, {"agents", std::move(names)}}, std::move(text)};
}

Event claimed(std::string_view job, std::string_view kind, Agent agent, const std::optional<std::string>& model) {
  nlohmann::json value{{"event", "claimed"}, {"job", job}, {"kind", kind}, {"agent", name(agent)}};
  // A job without a model carries an explicit null, so the member is present in both cases.
  value["model"] = model ? nlohmann::json(*model) : nlohmann::json(nullptr);
  return {std::move(value), fmt::format("job {} ({}) → {}{}", short_id(job), kind, name(agent),
                                        model ? " " + *model : std::string())};
}

Event done(std::string_view job, std::string_view kind, double seconds, std::uint64_t prompt_tokens,
           std::uint64_t completion_tokens) {
  return {{{"event", "done"},
           {"job", job},
           {"kind", kind},
           {"seconds", seconds},
           {"prompt_tokens", prompt_tokens},
           {"completion_tokens", completion_tokens}},
          fmt::format("job {} done in {}s ({} in / {} out tokens)", short_id(job), seconds, prompt_tokens,
                      completion_tokens)};
}

Event failed(std::string_view job, std::string_view reason) {
  // Only the sentence is reworded; the JSON keeps "rejected" as its reason.
  std::string text = reason == "rejected"
                         ? fmt::format("job {} failed: the server refused the answer", short_id(job))
                         : fmt::format("job {} failed: {}", short_id(job), reason);
  return {{{"event", "failed"}, {"job", job}, {"reason", reason}}, std::move(text)};
}

Event error(std::string_view message) {
  return {{{"event", "error"}, {"message", message}}, fmt::format("error: {}", message)};
}

Event stopped() { return {{{"event", "stopped"}}, "Stopped."}; }

LineSink stdout_lines() {
  return [](std::string_view line) {
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
    // Flushed even after a short write, and checked on its own, because buffered bytes may fail
    // only when they leave the buffer.
    const bool flushed = std::fflush(stdout) == 0;
    if (written && flushed) return true;
    // The error flag of stdout would otherwise stay set after the failure has been reported.
    std::clearerr(stdout);
    return false;
  };
}

std::string line(const Event& event, bool json) {
  // JSON needs no printable() step, since its strings escape control characters themselves.
  std::string out = json ? velmora::json::compact(event.value) : printable(event.text);
  out += '\n';
  return out;
}

// For example 12.25 becomes 122.5, rounds to 123 and gives 12.3.
double tenths(double seconds) { return std::round(seconds * 10.0) / 10.0; }

}  // namespace velmora::jobs
