/*
 * Writes the human-readable text of the telemetry commands as strings, leaving the printing to the
 * caller. `render_status` describes the present state and the batch, and `render_set` confirms a
 * change. Both keep the stored setting apart from the resolved one, since the environment can make
 * them differ.
 */
#include "telemetry/render.hpp"

#include <fmt/format.h>

#include "telemetry/environment.hpp"
#include "telemetry/preview.hpp"
#include "text/layout.hpp"

namespace velmora::telemetry {
namespace {

using velmora_telemetry::Setting;

// The longest label, `turn it off for a run:`, has 22 characters, so one space remains before its
// value.
constexpr std::size_t kLabelWidth = 23;

std::string labelled(std::string_view label, std::string_view value) {
  return fmt::format("{}{}\n", pad_end(label, kLabelWidth), value);
}

}  // namespace

std::string render_status(const StatusView& view, const velmora_telemetry::UsageBatch& batch,
                          std::uint64_t period_end_unix) {
  std::string out = fmt::format("anonymous usage data: {}  (stored {}, {} {})\n", name(view.resolved),
                                name(view.stored), kTelemetryVar, view.env_value.value_or("unset"));
  out += labelled("live map:", view.live_map == Setting::On
                                   ? "opted in — no heartbeat from this command, which sends nothing"
                                   : "off — no install id exists, so nothing is sent");
  out += labelled("sent to:", kEventsAddress);
  out += '\n';
  // When on, the library's notice supplies the rest of the text. When off, the code below prints
  // the batch itself, so the user can see what turning it on would send.
  if (view.resolved == Setting::On) {
    return out + velmora_telemetry::Telemetry::notice(
                     batch, fmt::format("the period ending at unix {} (the next UTC midnight)", period_end_unix));
  }
  const auto pretty = velmora_telemetry::pretty(batch);
  // `internal_fault` does not return, so `pretty` holds a value when it is read below.
  if (!pretty) internal_fault("a batch is always serialisable");
  out += "Nothing is collected and nothing is sent while this is off.\n";
  out += fmt::format("Turn it on with `velmora telemetry on`, or for one run with {}=1.\n\n", kTelemetryVar);
  out += "the batch that would go, and nothing else would:\n";
  return out + *pretty + "\n";
}

std::string render_set(Setting stored, Setting resolved, const std::optional<std::string>& env_value) {
  std::string out;
  // The heading follows the stored setting, even when the environment decides otherwise for this
  // run.
  if (stored == Setting::On) {
    out = "Anonymous usage data is on.\n";
    out += labelled("turn it off for good:", "velmora telemetry off");
    out += labelled("turn it off for a run:", fmt::format("{}=0", kTelemetryVar));
  } else {
    out = "Anonymous usage data is off. Nothing is collected and nothing is sent.\n";
    out += labelled("turn it back on:", "velmora telemetry on");
    out += labelled("turn it on for a run:", fmt::format("{}=1", kTelemetryVar));
  }
  // Added just when the environment changes the outcome. Stored on with `false` gets the note,
  // stored on with `1` does not.
  if (env_value && resolved != stored) {
    out += fmt::format("\nnote: {} is set to {}, so it is {} for this run whatever the stored preference says.\n",
                       kTelemetryVar, debug_quoted(*env_value), name(resolved));
  }
  return out;
}

}  // namespace velmora::telemetry
