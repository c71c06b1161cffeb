#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

// The parsed `velmora eval` subcommands.
namespace velmora::eval {

struct Search {
  std::filesystem::path file;
  std::uint32_t k = 5;
  std::optional<std::string> workspace;
  std::uint64_t delay_ms = 200;
};

using Command = std::variant<Search>;

}  // namespace velmora::eval
