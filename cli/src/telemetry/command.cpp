/*
 * Shows and changes the stored usage preference and explains what decides the current run.
 * `command` supplies the real keyring and environment, and `run` picks between `status` and `set`,
 * which take both as parameters so that tests can pass their own. Both gather every value that can
 * fail before they print, so an error leaves standard output empty. The live map setting is shown
 * but not changed here.
 */
#include "telemetry/command.hpp"

#include <fmt/format.h>

#include <cstdio>

#include <nlohmann/json.hpp>
#include <velmora_telemetry/live_map.hpp>

#include "telemetry/environment.hpp"
#include "telemetry/preview.hpp"
#include "telemetry/render.hpp"
#include "text/emit.hpp"

namespace velmora::telemetry {
namespace {

using velmora_telemetry::Setting;
using velmora_telemetry::Telemetry;

// `env` is null when there is no usable value and an empty string when the variable is set but
// empty, so a reader of the JSON can tell these apart.
nlohmann::json usage_json(Setting stored, Setting resolved, const std::optional<std::string>& env_value) {
  return {{"endpoint", kEventsAddress},
          {"env", env_value ? nlohmann::json(*env_value) : nlohmann::json(nullptr)},
          {"env_var", kTelemetryVar},
          {"resolved", name(resolved)},
          {"stored", name(stored)}};
}

Result<> status(const Out& out, Preference& store, const std::optional<std::string>& env_value) {
  // The two preferences have opposite defaults: with nothing stored, usage data is on and the live
  // map is off.
  auto stored = read(store, kUsageAccount, Setting::On);
  if (!stored) return std::unexpected(stored.error());
  auto live_map = read(store, kLiveMapAccount, Setting::Off);
  if (!live_map) return std::unexpected(live_map.error());
  // The environment value wins over the stored one when it is recognised. Stored off with ` Yes `
  // gives on, while stored off with `maybe` stays off.
  const Setting resolved = Telemetry::resolve(*stored, env_value);
  const velmora_telemetry::UsageBatch batch = preview_batch();
  auto live_map_json = live_map_value(*live_map);
  if (!live_map_json) return std::unexpected(live_map_json.error());

  nlohmann::json usage = usage_json(*stored, resolved, env_value);
  usage["next_batch"] = velmora_telemetry::to_json(batch);
  const nlohmann::json result = {{"live_map", *live_map_json}, {"usage", usage}};
  out.json_or(result, [&] {
    const StatusView view{resolved, *stored, *live_map, env_value};
    emit(stdout, render_status(view, batch, velmora_telemetry::period_end(now_unix())));
  });
  return {};
}

}  // namespace

Result<nlohmann::json> live_map_value(Setting stored) {
  auto version = program_version();
  // A bad version is an ordinary error here, whereas `preview_batch` stops the program for it.
  // `set` reaches this without building a batch.
  if (!version) return err(fmt::format("this build's version is not a version: {}", version.error().reason));
  // This program has no install id, so no heartbeat ever exists.
  const bool sends = velmora_telemetry::LiveMap{}.heartbeat(std::move(*version), 1, 0).has_value();
  return nlohmann::json{{"endpoint", kHeartbeatAddress}, {"sends_heartbeat", sends}, {"stored", name(stored)}};
}

Result<> set(Setting setting, const Out& out, Preference& store, const std::optional<std::string>& env_value) {
  // The write comes first, so an error from a later step returns with the new setting already
  // stored.
  if (auto stored = store.set(kUsageAccount, name(setting)); !stored) return stored;
  // Resolved from the setting just written, without reading it back.
  const Setting resolved = Telemetry::resolve(setting, env_value);
  auto live_map = read(store, kLiveMapAccount, Setting::Off);
  if (!live_map) return std::unexpected(live_map.error());
  auto live_map_json = live_map_value(*live_map);
  if (!live_map_json) return std::unexpected(live_map_json.error());
  const nlohmann::json result = {{"live_map", *live_map_json}, {"usage", usage_json(setting, resolved, env_value)}};
  out.json_or(result, [&] { emit(stdout, render_set(setting, resolved, env_value)); });
  return {};
}

Result<> run(Action action, const Out& out, Preference& store, const std::optional<std::string>& env_value) {
  switch (action) {
    case Action::On:
      return set(Setting::On, out, store, env_value);
    case Action::Off:
      return set(Setting::Off, out, store, env_value);
    case Action::Status:
      // Leaves the switch so that the function ends in a return on every path.
      break;
  }
  return status(out, store, env_value);
}

Result<> command(Action action, const Out& out) {
  KeychainPreference store;
  return run(action, out, store, environment_value(auth::process_env()));
}

}  // namespace velmora::telemetry
