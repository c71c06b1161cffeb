#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cmdline/grammar.hpp"

namespace velmora::cmdline {

// The values given to one command, by argument id, and the chosen subcommand.
struct Matches {
  const CommandSpec* spec = nullptr;
  std::map<std::string, std::vector<std::string>, std::less<>> values;
  std::string subcommand_name;
  std::unique_ptr<Matches> subcommand;

  bool has(std::string_view id) const { return values.contains(id); }
  // The last value given for `id` (flags hold "true").
  std::optional<std::string> one(std::string_view id) const;
  std::vector<std::string> all(std::string_view id) const;
};

// How the process ends without running a command: help, version or a usage error.
struct Exit {
  int status = 0;
  bool to_stdout = false;
  std::string text;
};

using Lookup = std::function<std::optional<std::string>(std::string_view name)>;

// Parses `args` (without the program name) against `root`. Environment variables named
// by options are read through `env` only.
std::variant<Matches, Exit> parse(const CommandSpec& root, std::span<const std::string> args, const Lookup& env);

// The help screen of a command, given the names leading to it ("velmora logs").
std::string help_text(const CommandSpec& command, std::string_view path, std::span<const Arg* const> globals);

}  // namespace velmora::cmdline
