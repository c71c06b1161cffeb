#pragma once

#include <optional>
#include <string>

#include "logs/optin/allowlist.hpp"

namespace velmora::logs {

// VELMORA_DEFAULT_WORKSPACE, the default workspace the desktop app chose; unset, empty
// or not UTF-8 counts as absent.
std::optional<std::string> app_default_workspace();

// Everything that decides where sessions go, as one compact JSON text. A ledger entry
// recorded under another routing text never counts as unchanged.
std::string routing_text(const std::optional<std::string>& app_default, const AllowlistFile& file);

// Which workspace the default sign-in must belong to.
struct ExpectedDefault {
  enum class Kind { None, Id, Conflicting };
  Kind kind = Kind::None;
  std::string id;

  friend bool operator==(const ExpectedDefault&, const ExpectedDefault&) = default;
};

// The app's choice and the opt-in file's default must agree when both are given.
ExpectedDefault expected_default(const std::optional<std::string>& app_default,
                                 const std::optional<std::string>& file_default);

}  // namespace velmora::logs
