/*
 * Keeps the preferences as plain words in the keyring and turns them into settings. `get` and
 * `set` open the entry first, so a closed gate stops both before an item is touched. `read`
 * separates a failed lookup, which is an error, from a missing item, which gives the fallback.
 */
#include "telemetry/preference.hpp"

#include <fmt/format.h>

#include "telemetry/environment.hpp"

namespace velmora::telemetry {

using velmora_telemetry::Setting;

Result<std::optional<std::string>> KeychainPreference::get(std::string_view account) {
  auto entry = store_.entry(account);
  if (!entry) return std::unexpected(entry.error());
  return entry->get();
}

Result<> KeychainPreference::set(std::string_view account, std::string_view text) {
  auto entry = store_.entry(account);
  if (!entry) return std::unexpected(entry.error());
  return entry->set(text);
}

Result<Setting> read(Preference& store, std::string_view account, Setting fallback) {
  auto stored = store.get(account);
  if (!stored) {
    return err(fmt::format(
        "could not read the stored preference \"{}\" from the OS keychain, so it is unknown whether telemetry is on: "
        "{}. {} still decides this run — `export {}=0` turns it off without reading the keychain.",
        account, stored.error().message(), kTelemetryVar, kTelemetryVar));
  }
  // A missing item is an empty optional and equals neither word, so it ends at the fallback
  // together with text such as `ON`.
  if (*stored == std::optional<std::string>("on")) return Setting::On;
  if (*stored == std::optional<std::string>("off")) return Setting::Off;
  return fallback;
}

}  // namespace velmora::telemetry
