/*
 * Builds the help screen of one command as text from its grammar entry. help_text writes the
 * description and usage line, then collects rows for commands, arguments and options, which
 * write_section lays out in two columns. Order on the screen follows the order of declaration in
 * the grammar.
 */
#include <algorithm>
#include <fmt/format.h>
#include <string>

#include "cmdline/parser.hpp"

namespace velmora::cmdline {
namespace {

struct Row {
  std::string left;
  std::string right;
};

// Writes nothing for an empty list, so callers need not check for one. Widths are counted in
// bytes.
void write_section(std::string& out, std::string_view title, const std::vector<Row>& rows) {
  if (rows.empty()) return;
  std::size_t width = 0;
  for (const Row& r : rows) width = std::max(width, r.left.size());
  out += fmt::format("\n{}:\n", title);
  for (const Row& r : rows) {
    // The longest left side gets two spaces. With only "  -h, --help" (12) and "  -V, --version"
    // (15), the first gets 15 - 12 + 2 = 5.
    const std::size_t pad = width - r.left.size() + 2;
    out += fmt::format("{}{}{}\n", r.left, std::string(pad, ' '), r.right);
  }
}

std::string describe(const Arg& arg) {
  std::string text(arg.help);
  if (!arg.env.empty()) text += fmt::format(" [env: {}]", arg.env);
  if (!arg.default_value.empty()) text += fmt::format(" [default: {}]", arg.default_value);
  if (!arg.choices.empty()) {
    text += " [possible values:";
    // The comma goes before each value but the first, giving " [possible values: a, b]".
    for (std::size_t i = 0; i < arg.choices.size(); ++i) text += fmt::format("{} {}", i ? "," : "", arg.choices[i].value);
    text += "]";
    // These extra lines sit in the right column's text and so do not affect the column width.
    for (const Choice& c : arg.choices) text += fmt::format("\n          - {}: {}", c.value, c.help);
  }
  return text;
}

std::string option_left(const Arg& arg) {
  // Six spaces, the width of "  -h, ", line the long names up with those that have a short form.
  std::string left = fmt::format("      --{}", arg.long_name);
  if (arg.takes_value()) left += fmt::format(" <{}>", arg.value_name);
  return left;
}

}  // namespace

std::string help_text(const CommandSpec& command, std::string_view path, std::span<const Arg* const> globals) {
  std::string out = fmt::format("{}\n\nUsage: {}", command.about, path);
  const bool has_options = std::any_of(command.args.begin(), command.args.end(),
                                       [](const Arg& a) { return !a.positional(); });
  // Left out only for a command that has subcommands but neither options of its own nor inherited
  // ones, although its screen still lists --help.
  if (has_options || command.subcommands.empty() || !globals.empty()) out += " [OPTIONS]";
  for (const Arg& arg : command.args) {
    if (!arg.positional()) continue;
    // Angle brackets mark a required argument, square ones an optional one; dots follow when it
    // takes several words.
    out += arg.required ? fmt::format(" <{}>", arg.value_name) : fmt::format(" [{}]", arg.value_name);
    if (arg.multiple) out += "...";
  }
  if (!command.subcommands.empty()) out += " <COMMAND>";
  out += "\n";

  std::vector<Row> commands;
  for (const CommandSpec& sub : command.subcommands) commands.push_back({fmt::format("  {}", sub.name), std::string(sub.about)});
  // Added only beside real subcommands, since a lone help row would give a leaf command a Commands
  // section.
  if (!commands.empty()) commands.push_back({"  help", "Print this message or the help of the given subcommand(s)"});
  write_section(out, "Commands", commands);

  std::vector<Row> positionals, options;
  for (const Arg& arg : command.args) {
    if (arg.positional()) {
      positionals.push_back({fmt::format("  {}{}", arg.required ? fmt::format("<{}>", arg.value_name)
                                                                  : fmt::format("[{}]", arg.value_name),
                                         arg.multiple ? "..." : ""),
                             describe(arg)});
    } else {
      options.push_back({option_left(arg), describe(arg)});
    }
  }
  // Options inherited from commands above come after the command's own.
  for (const Arg* arg : globals) options.push_back({option_left(*arg), describe(*arg)});
  options.push_back({"  -h, --help", "Print help"});
  if (!command.version.empty()) options.push_back({"  -V, --version", "Print version"});
  write_section(out, "Arguments", positionals);
  write_section(out, "Options", options);
  return out;
}

}  // namespace velmora::cmdline
