/*
 * Turns the generic matches of the command-line parser into the typed command structs the rest of
 * the program works with. parse_cli runs the parser, passes on an early exit, and hands the
 * matches to convert_command, which picks a converter by subcommand name. The converters look
 * values up by the ids given in the grammar, so an id changed there must change here as well. Form
 * and range of numbers are left to the parser; defaults are applied here.
 */
#include <charconv>
#include <expected>
#include <fmt/format.h>

#include "cli.hpp"

namespace velmora {
namespace {

using cmdline::Matches;
using Failure = std::string;
// The failure text is the bare message: parse_cli puts "error: " before it and a line feed after
// it.
template <class T>
using Converted = std::expected<T, Failure>;

std::optional<std::string> text(const Matches& m, std::string_view id) { return m.one(id); }

// Reports a missing value by its id, for commands that cannot be built without it.
Converted<std::string> required(const Matches& m, std::string_view id) {
  if (auto value = m.one(id)) return *value;
  return std::unexpected(fmt::format("the following required argument was not provided: {}", id));
}

bool flag(const Matches& m, std::string_view id) { return m.has(id); }

// Gives nothing when the option is absent, which keeps an absent limit apart from an explicit 0. T
// must be wide enough for the maximum the grammar allows for that id.
template <class T>
std::optional<T> number(const Matches& m, std::string_view id) {
  auto value = m.one(id);
  if (!value) return std::nullopt;
  T n{};
  // The result is not looked at: on a failure n would stay 0 and be returned as if typed, so this
  // depends on the parser's check.
  std::from_chars(value->data(), value->data() + value->size(), n);  // the parser checked the form and range
  return n;
}

std::optional<std::filesystem::path> path(const Matches& m, std::string_view id) {
  if (auto value = m.one(id)) return std::filesystem::path(*value);
  return std::nullopt;
}

// Needs matches that hold a subcommand, as the pointer is followed without a test. convert_logs
// checks for one before it calls this.
const Matches& sub(const Matches& m) { return *m.subcommand; }

Converted<logs::Command> convert_logs(const Matches& m) {
  if (!m.subcommand) return std::unexpected("a subcommand is required but one was not provided");
  const std::string& name = m.subcommand_name;
  const Matches& s = sub(m);
  if (name == "allow") {
    // Stays empty when the option is absent, so "not given" remains distinct from the three
    // levels.
    std::optional<logs::Detail> detail;
    if (auto word = text(s, "detail"))
      detail = *word == "summary" ? logs::Detail::Summary : *word == "messages" ? logs::Detail::Messages : logs::Detail::Full;
    return logs::Allow{text(s, "path"), detail, text(s, "workspace")};
  }
  if (name == "deny") return logs::Deny{text(s, "path")};
  if (name == "workspace") {
    auto p = required(s, "path");
    if (!p) return std::unexpected(p.error());
    auto w = required(s, "workspace");
    if (!w) return std::unexpected(w.error());
    return logs::Workspace{*p, *w};
  }
  if (name == "status") return logs::Status{};
  if (name == "default-workspace") return logs::DefaultWorkspace{text(s, "workspace")};
  if (name == "sync") {
    // Filled by position: the three directories share a type, as do the two flags, so swapping two
    // of them would still compile. The empty braces stand for the sessions, added below.
    logs::Sync sync{path(s, "claude_dir"), path(s, "codex_dir"), path(s, "hivemoor_dir"), flag(s, "dry_run"),
                    number<std::uint64_t>(s, "max_sessions"), {}, flag(s, "resync")};
    for (const std::string& p : s.all("sessions")) sync.sessions.emplace_back(p);
    return sync;
  }
  if (name == "show") {
    auto file = required(s, "file");
    if (!file) return std::unexpected(file.error());
    return logs::Show{*file, path(s, "claude_dir"), path(s, "codex_dir"), path(s, "hivemoor_dir")};
  }
  return std::unexpected(fmt::format("the subcommand '{}' wasn't recognized", name));
}

jobs::Paths agent_paths(const Matches& s) { return {path(s, "claude"), path(s, "codex")}; }

jobs::Command convert_jobs(const Matches& m) {
  const Matches& s = sub(m);
  if (m.subcommand_name == "agents") return jobs::Agents{agent_paths(s)};
  jobs::Run run;
  // A word other than "claude" selects Codex; without the option the struct's own default stays.
  if (auto agent = text(s, "agent")) run.agent = *agent == "claude" ? jobs::Agent::Claude : jobs::Agent::Codex;
  run.once = flag(s, "once");
  // The defaults live in the struct's members: value_or puts the member's own value back when the
  // option is absent.
  run.poll = number<std::uint64_t>(s, "poll").value_or(run.poll);
  run.timeout = number<std::uint64_t>(s, "timeout").value_or(run.timeout);
  run.paths = agent_paths(s);
  return run;
}

eval::Command convert_eval(const Matches& m) {
  const Matches& s = sub(m);
  eval::Search search;
  search.file = s.one("file").value_or("");
  search.k = number<std::uint32_t>(s, "k").value_or(search.k);
  search.workspace = text(s, "workspace");
  search.delay_ms = number<std::uint64_t>(s, "delay_ms").value_or(search.delay_ms);
  return search;
}

import::ChatExport chat_export(const Matches& s) {
  // Filled by position, since before until and keywords before ids; each of these pairs shares a
  // type.
  return {s.one("export").value_or(""), flag(s, "shared"), flag(s, "yes"), text(s, "since"), text(s, "until"),
          s.all("keyword"), s.all("id")};
}

import::Format convert_import(const Matches& m) {
  const Matches& s = sub(m);
  if (m.subcommand_name == "chatgpt") return import::ChatGpt{chat_export(s)};
  if (m.subcommand_name == "claude") return import::Claude{chat_export(s)};
  import::Markdown md;
  // Reached for any name other than the two chat exports.
  md.dir = s.one("dir").value_or("");
  md.shared = flag(s, "shared");
  md.yes = flag(s, "yes");
  md.exclude = s.all("exclude");
  md.max_bytes = number<std::uint64_t>(s, "max_bytes").value_or(md.max_bytes);
  return md;
}

apps::AppsCommand convert_apps(const Matches& m) {
  const Matches& s = sub(m);
  const std::string& name = m.subcommand_name;
  // Read before the name is looked at, since four of the five commands need it; the list ignores
  // it.
  const std::string app = s.one("app").value_or("");
  if (name == "issue") return apps::Issue{app, number<std::uint32_t>(s, "expires_in_days")};
  if (name == "revoke") return apps::Revoke{app, text(s, "key")};
  if (name == "export") return apps::Export{app, s.one("subject").value_or("")};
  if (name == "forget") return apps::Forget{app, s.one("subject").value_or("")};
  // The fallback for any other name, so a new subcommand needs its branch above this line.
  return apps::List{};
}

PublicCommand convert_public(const Matches& m) {
  const Matches& s = sub(m);
  if (m.subcommand_name == "publish") return Publish{s.one("slug").value_or(""), text(s, "url")};
  if (m.subcommand_name == "unpublish") return Unpublish{s.one("slug").value_or("")};
  return PublicList{};
}

telemetry::Action convert_telemetry(const Matches& m) {
  if (m.subcommand_name == "on") return telemetry::Action::On;
  if (m.subcommand_name == "off") return telemetry::Action::Off;
  return telemetry::Action::Status;
}

// Only the logs branch can fail, and it alone is the reason for the Converted result. A name
// without a branch ends up as About, so a command added to the grammar must be added here too.
Converted<Command> convert_command(const Matches& root) {
  const std::string& name = root.subcommand_name;
  const Matches& m = sub(root);
  if (name == "login") return Login{};
  if (name == "logout") return Logout{};
  if (name == "ask") return Ask{text(m, "project"), text(m, "as_of"), m.all("question")};
  if (name == "search")
    return Search{text(m, "project"), number<std::uint32_t>(m, "limit"), flag(m, "include_sessions"), m.all("query")};
  if (name == "eval") return Eval{convert_eval(m)};
  if (name == "note") return Note{text(m, "project"), m.all("text")};
  if (name == "page") return Page{m.one("slug").value_or("")};
  // The grammar's default_value is only shown in help, so the default format has to be repeated
  // here.
  if (name == "export") return Export{m.one("format").value_or("obsidian"), text(m, "out"), flag(m, "force")};
  if (name == "mcp") return Mcp{};
  if (name == "import") return Import{convert_import(m)};
  if (name == "sources")
    return Sources{text(m, "kind"), text(m, "project"), number<std::uint32_t>(m, "limit"), text(m, "cursor"),
                   flag(m, "projects")};
  if (name == "logs") {
    auto command = convert_logs(m);
    if (!command) return std::unexpected(command.error());
    return Logs{std::move(*command)};
  }
  if (name == "jobs") return Jobs{convert_jobs(m)};
  if (name == "apps") return Apps{text(m, "workspace"), convert_apps(m)};
  if (name == "public") return Public{convert_public(m)};
  if (name == "security-page") return SecurityPage{};
  if (name == "telemetry") return Telemetry{convert_telemetry(m)};
  if (name == "status") return Status{{text(m, "workspace"), text(m, "source")}};
  if (name == "view") return View{{flag(m, "no_open"), text(m, "workspace")}};
  return About{};
}

}  // namespace

std::variant<Cli, cmdline::Exit> parse_cli(std::span<const std::string> args, const cmdline::Lookup& env) {
  auto parsed = cmdline::parse(command_tree(), args, env);
  // Help, version and usage errors end here, before any conversion.
  if (auto* exit = std::get_if<cmdline::Exit>(&parsed)) return std::move(*exit);
  // Refers into parsed, which must stay alive until the command has been converted.
  const Matches& root = std::get<Matches>(parsed);
  auto command = convert_command(root);
  // Conversion failures end with status 2, the same as a usage error found by the parser.
  if (!command) return cmdline::Exit{2, false, fmt::format("error: {}\n", command.error())};
  // The parser has already chosen between option and environment, so the built-in address applies
  // only when neither gave a value.
  return Cli{flag(root, "json"), root.one("api_url").value_or(kDefaultApiUrl), std::move(*command)};
}

}  // namespace velmora
