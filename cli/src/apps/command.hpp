#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The parsed `velmora apps` subcommands.
namespace velmora::apps {

struct Issue {
  std::string app;
  std::optional<std::uint32_t> expires_in_days;
};
struct List {};
struct Revoke {
  std::string app;
  std::optional<std::string> key;
};
struct Export {
  std::string app;
  std::string subject;
};
struct Forget {
  std::string app;
  std::string subject;
};

using AppsCommand = std::variant<Issue, List, Revoke, Export, Forget>;

}  // namespace velmora::apps
