/*
 * Plain value types for one parsed command line, with no behaviour of their own. Empty structs
 * stand for commands that take no arguments, and std::optional fields keep an option left out
 * apart from one given. Groups such as Public hold a variant of their own subcommands, so Command
 * has one alternative for each top-level command, and Cli joins it to the settings shared by all
 * of them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "apps/command.hpp"
#include "eval/command.hpp"
#include "import/format.hpp"
#include "jobs/command.hpp"
#include "logs/command.hpp"
#include "status/args.hpp"
#include "telemetry/action.hpp"
#include "view/args.hpp"

// The parsed command line of `velmora`: one variant per command, in help and dispatch order.
namespace velmora {

struct Login {};
struct Logout {};
struct Ask {
  std::optional<std::string> project;
  std::optional<std::string> as_of;
  std::vector<std::string> question;
};
struct Search {
  std::optional<std::string> project;
  std::optional<std::uint32_t> limit;
  bool include_sessions = false;
  std::vector<std::string> query;
};
struct Eval {
  eval::Command command;
};
struct Note {
  std::optional<std::string> project;
  std::vector<std::string> text;
};
struct Page {
  std::string slug;
};
struct Export {
  // The same word is the default of `--format` in the command tree; change both together.
  std::string format = "obsidian";
  std::optional<std::string> out;
  bool force = false;
};
struct Mcp {};
struct Import {
  import::Format format;
};
struct Sources {
  std::optional<std::string> kind;
  std::optional<std::string> project;
  std::optional<std::uint32_t> limit;
  std::optional<std::string> cursor;
  // On the command line this cannot be combined with project, limit or cursor, but kind may go
  // with it.
  bool projects = false;
};
struct Logs {
  logs::Command command;
};
struct Jobs {
  jobs::Command command;
};
struct Apps {
  std::optional<std::string> workspace;
  apps::AppsCommand command;
};

struct Publish {
  std::string slug;
  std::optional<std::string> url;
};
struct Unpublish {
  std::string slug;
};
struct PublicList {};
using PublicCommand = std::variant<Publish, Unpublish, PublicList>;

struct Public {
  PublicCommand command;
};
struct SecurityPage {};
struct Telemetry {
  telemetry::Action action;
};
struct Status {
  status::StatusArgs args;
};
struct View {
  view::ViewArgs args;
};
struct About {};

using Command = std::variant<Login, Logout, Ask, Search, Eval, Note, Page, Export, Mcp, Import, Sources, Logs,
                             Jobs, Apps, Public, SecurityPage, Telemetry, Status, View, About>;

// The address used when neither `--api-url` nor VELMORA_API_URL gives one.
inline constexpr char kDefaultApiUrl[] = "https://app.velmora.dev";

struct Cli {
  bool json = false;
  std::string api_url;
  Command command;
};

}  // namespace velmora
