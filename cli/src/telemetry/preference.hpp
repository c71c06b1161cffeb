#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <velmora_telemetry/usage.hpp>

#include "auth/keychain.hpp"
#include "error.hpp"

namespace velmora::telemetry {

inline constexpr char kUsageAccount[] = "telemetry.usage";
inline constexpr char kLiveMapAccount[] = "telemetry.live-map";

// Where the on/off preferences are kept.
class Preference {
 public:
  virtual ~Preference() = default;
  // The stored text; nothing when the item does not exist.
  virtual Result<std::optional<std::string>> get(std::string_view account) = 0;
  virtual Result<> set(std::string_view account, std::string_view text) = 0;
};

// The program's own keyring items (service `app.velmora.cli`), behind the keychain gate.
class KeychainPreference final : public Preference {
 public:
  explicit KeychainPreference(auth::Sources sources = auth::system_sources()) : store_(std::move(sources)) {}
  Result<std::optional<std::string>> get(std::string_view account) override;
  Result<> set(std::string_view account, std::string_view text) override;

 private:
  auth::KeyringStore store_;
};

// The stored setting of `account`: exactly "on" or "off", anything else (or nothing) the
// default. A failed read says which preference is unknown and how to decide without it.
Result<velmora_telemetry::Setting> read(Preference& store, std::string_view account,
                                        velmora_telemetry::Setting fallback);

}  // namespace velmora::telemetry
