#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

// A declarative command-line grammar: commands with long options, positional
// arguments and subcommands, from which the parser and the help screens are made.
namespace velmora::cmdline {

enum class Kind {
  Flag,   // present or absent, takes no value
  Text,   // any text, taken as typed
  Path,   // a file-system path; an empty value is refused
  Number, // a decimal whole number within [min, max]; no sign, no other base
  Choice, // one of `choices`, letter case included
};

struct Choice {
  std::string_view value;
  std::string_view help;
};

struct Arg {
  std::string_view id;          // field id the conversion takes the value by
  std::string_view long_name;   // "project" for --project; empty for a positional
  std::string_view value_name;  // "PROJECT"
  Kind kind = Kind::Text;
  std::string_view help;
  bool required = false;
  bool multiple = false;  // a repeatable option, or a positional taking every remaining word
  bool global = false;    // also accepted after any subcommand below its command
  std::string_view default_value;  // shown in help; applied by the conversion
  std::string_view env;            // environment variable read when the option is absent
  std::uint64_t min = 0;
  std::uint64_t max = std::numeric_limits<std::uint32_t>::max();
  std::vector<Choice> choices;
  std::vector<std::string_view> conflicts_with;  // ids refused together with this one

  bool positional() const { return long_name.empty(); }
  bool takes_value() const { return kind != Kind::Flag; }
};

struct CommandSpec {
  std::string_view name;
  std::string_view about;
  std::vector<Arg> args;  // in declared (and help) order
  std::vector<CommandSpec> subcommands;
  std::string_view version;  // set on the root only: enables -V/--version
};

}  // namespace velmora::cmdline
