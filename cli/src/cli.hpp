#pragma once

#include <span>
#include <string>
#include <variant>

#include "cmdline/parser.hpp"
#include "command.hpp"

namespace velmora {

// The grammar of `velmora`, built once per process.
const cmdline::CommandSpec& command_tree();

// Parses the arguments after the program name into a `Cli`, or the way the process
// ends instead (help, version, usage error). Only VELMORA_API_URL is read from `env`.
std::variant<Cli, cmdline::Exit> parse_cli(std::span<const std::string> args, const cmdline::Lookup& env);

}  // namespace velmora
