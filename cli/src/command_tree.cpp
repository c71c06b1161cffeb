/*
 * Describes the whole command line as data: the names, help texts, arguments and subcommands the
 * parser works from. Small helpers make Arg values, separate functions build the larger commands,
 * and build_tree() joins them under the root; command_tree() builds that once and hands out a
 * reference. The parser finds options by long name but stores values by id, so `--dry-run` is read
 * back as "dry_run". The kind decides the check: Text passes as it is, Path must not be empty,
 * Number and Choice are tested.
 */
#include <limits>

#include "cli.hpp"

namespace velmora {
namespace {

using cmdline::Arg;
using cmdline::CommandSpec;
using cmdline::Kind;

constexpr std::uint64_t kCountMax = std::numeric_limits<std::uint64_t>::max();

Arg flag(std::string_view long_name, std::string_view id, std::string_view help) {
  return {.id = id, .long_name = long_name, .kind = Kind::Flag, .help = help};
}

// The base for options that take a value. Designated initialisers must follow the field order of
// Arg, and fields not named keep that struct's defaults; callers set extras such as global, env or
// choices on the returned copy.
Arg option(std::string_view long_name, std::string_view id, std::string_view value_name, Kind kind,
           std::string_view help) {
  return {.id = id, .long_name = long_name, .value_name = value_name, .kind = kind, .help = help};
}

// Differs from option() with Kind::Number in its upper limit and optional default: any number up
// to kCountMax passes here, while a plain number option keeps the limit Arg gives it until one is
// set.
Arg count(std::string_view long_name, std::string_view id, std::string_view value_name, std::string_view help,
          std::string_view default_value = {}) {
  Arg arg = option(long_name, id, value_name, Kind::Number, help);
  arg.max = kCountMax;
  arg.default_value = default_value;
  return arg;
}

// Sets no long_name, so messages name it by value_name, as in <FILE>. It is required unless the
// caller says otherwise. A multiple one must come last among its command's positionals, because
// the parser never moves past it.
Arg positional(std::string_view id, std::string_view value_name, Kind kind, std::string_view help,
               bool required = true, bool multiple = false) {
  return {.id = id, .value_name = value_name, .kind = kind, .help = help, .required = required, .multiple = multiple};
}

// Works on its own copy and returns it. Without multiple set, the parser refuses the second use of
// an option.
Arg repeated(Arg arg) {
  arg.multiple = true;
  return arg;
}

CommandSpec eval_command() {
  // The parser has no one-letter options besides -h and -V, so this is typed `--k 10`; `-k 10` is
  // refused.
  Arg k = option("k", "k", "K", Kind::Number, "Score the top k results (1 to 25)");
  k.default_value = "5";
  // The braces fill CommandSpec in order: name, help, own arguments, subcommands, version. The
  // bare {} holds the argument slot, so the next list is read as subcommands.
  return {"eval",
          "Score search against a question set: how often it finds the right page (read-only)",
          {},
          {{"search",
            "Score keyword search against a question set (JSON Lines)",
            {positional("file", "FILE", Kind::Path,
                        "The question set: one JSON object per line (`q`, `expect`, optional `note`)"),
             k,
             option("workspace", "workspace", "WORKSPACE", Kind::Text,
                    "Search this workspace (its token: `VELMORA_TOKEN_<WORKSPACE>`, or the desktop app's keyring item)"),
             count("delay-ms", "delay_ms", "MS", "Milliseconds to wait between questions", "200")}}}};
}

// Shared by `import chatgpt` and `import claude`, so a change here reaches both. Only the export
// path is required. The dates are Text, so the parser hands them on without looking at their form,
// and `--keyword` and `--id` each collect a list: `--keyword tax --keyword rent` stores two
// values.
std::vector<Arg> chat_export_args() {
  return {positional("export", "EXPORT", Kind::Path, "The export zip, or a bare `conversations.json`"),
          flag("shared", "shared", "Import into the shared brain instead of your personal one"),
          flag("yes", "yes", "Upload without the confirmation prompt"),
          option("since", "since", "DATE", Kind::Text, "Keep conversations created on or after this day (YYYY-MM-DD)"),
          option("until", "until", "DATE", Kind::Text, "Keep conversations created on or before this day (YYYY-MM-DD)"),
          repeated(option("keyword", "keyword", "TEXT", Kind::Text,
                          "Keep conversations whose title or messages contain this text, case-insensitively "
                          "(repeatable: any match keeps a conversation)")),
          repeated(option("id", "id", "ID", Kind::Text, "Keep the conversation with this id (repeatable)"))};
}

CommandSpec import_command() {
  Arg max_bytes = option("max-bytes", "max_bytes", "N", Kind::Number, "Skip files larger than this many bytes");
  // Makes the parser refuse `--max-bytes 0` as out of range.
  max_bytes.min = 1;
  // Uses the constant from the import code, so the two limits cannot drift apart.
  max_bytes.max = import::kMaxImportBytes;
  // 1048576 is 1024 × 1024, or 1 MiB. The parser does not test defaults, so this has to be kept
  // between min and max by hand.
  max_bytes.default_value = "1048576";
  return {"import",
          "Import notes from elsewhere into the brain",
          {},
          {{"markdown",
            "Import a directory of Markdown notes",
            {positional("dir", "DIR", Kind::Path, "The directory to import"),
             flag("shared", "shared", "Import into the shared brain instead of your personal one"),
             flag("yes", "yes", "Upload without the confirmation prompt"),
             repeated(option("exclude", "exclude", "GLOB", Kind::Text,
                             "Skip files matching this glob (repeatable), e.g. `--exclude 'drafts/**'`")),
             max_bytes}},
           {"chatgpt", "Import a ChatGPT data export (Settings → Data controls → Export data)", chat_export_args()},
           {"claude", "Import a Claude data export (Settings → Privacy → Export data)", chat_export_args()}}};
}

CommandSpec logs_command() {
  const std::string_view claude_help = "Read Claude Code sessions from here instead of ~/.claude/projects";
  const std::string_view codex_help = "Read Codex sessions from here instead of ~/.codex/sessions";
  // No default_value is set: when the option is absent its lookup gives nothing, so later code can
  // tell that from a typed `full`.
  Arg detail = option("detail", "detail", "DETAIL", Kind::Choice,
                      "How much of each session to send (default for a new allow: full)");
  // Values match exactly, case included, and errors list them in this order: "summary, messages,
  // full".
  detail.choices = {{"summary", "Messages cut to 2 000 characters, tool names only"},
                    {"messages", "Every message in full, tool names only — no tool input or output"},
                    {"full", "Every message, reasoning summary and tool call with input and result"}};
  // Positional order matters here. `logs workspace` needs both words, path first, so `logs
  // workspace ./repo` fails for want of <WORKSPACE>. In `allow` and `deny` the path may be left
  // out. The repeatable `--session` has the id "sessions", so that is the key to read.
  // `--max-sessions` has no default, which leaves an absent limit distinct from any number.
  return {
      "logs",
      "Sync local coding agents' session logs into the brain (opt-in per repo)",
      {},
      {{"allow",
        "Allow syncing sessions whose log records a working directory inside this one",
        {positional("path", "PATH", Kind::Text, "The repository to allow (default: the current directory)", false),
         detail,
         option("workspace", "workspace", "ID", Kind::Text,
                "The workspace this repository's sessions go to: a workspace id, or `default`. Without it, the "
                "routes decide (default: the default workspace)")}},
       {"deny",
        "Revoke a path `logs allow` added",
        {positional("path", "PATH", Kind::Text, "The repository to forget (default: the current directory)", false)}},
       {"workspace",
        "Send an allowed repository's sessions to a workspace (`default` for the default workspace, even when a "
        "route would pick another)",
        {positional("path", "PATH", Kind::Text, "The allowed repository"),
         positional("workspace", "WORKSPACE", Kind::Text, "A workspace id, or `default`")}},
       {"status",
        "Print which repositories are opted in, at what level and into which workspace, and the routes that send "
        "the rest",
        {}},
       {"default-workspace",
        "Choose the default workspace: the one sessions with no workspace of their own go to. Without an id, clears "
        "the choice (the default token is then used as before)",
        {positional("workspace", "WORKSPACE", Kind::Text, "A workspace id, or nothing to clear", false)}},
       {"sync",
        "Read local agent session logs and upload the opted-in ones",
        {option("claude-dir", "claude_dir", "DIR", Kind::Path, claude_help),
         option("codex-dir", "codex_dir", "DIR", Kind::Path, codex_help),
         option("hivemoor-dir", "hivemoor_dir", "DIR", Kind::Path,
                "Read Hivemoor colony transcripts from here (default ~/.local/share/hivemoor, when it exists). Only "
                "colonies whose repository is opted in are read"),
         flag("dry-run", "dry_run", "Parse, normalise and report, but never touch the network"),
         count("max-sessions", "max_sessions", "N",
               "Upload at most this many new colony sessions, oldest first; the rest wait for a later run. Sessions "
               "already in the ledger do not count"),
         repeated(option("session", "sessions", "FILE", Kind::Path,
                         "Sync only this session file (repeatable). It must sit under the Claude Code, Codex or "
                         "Hivemoor directory, and its repo must still be opted in")),
         flag("resync", "resync",
              "Ignore the local sync ledger and send every opted-in session again (the server still answers the "
              "ones it has as unchanged)")}},
       {"show",
        "Print the redacted record `logs sync` would send for one session file, opted in or not. Local only: never "
        "touches the network",
        {positional("file", "FILE", Kind::Path, "The session's `.jsonl` file"),
         option("claude-dir", "claude_dir", "DIR", Kind::Path, claude_help),
         option("codex-dir", "codex_dir", "DIR", Kind::Path, codex_help),
         option("hivemoor-dir", "hivemoor_dir", "DIR", Kind::Path,
                "Read Hivemoor colony transcripts from here (default ~/.local/share/hivemoor)")}}}};
}

// Returns a fresh list for each caller, so `jobs agents` and `jobs run` accept the same two
// options.
std::vector<Arg> agent_paths() {
  return {option("claude", "claude", "PATH", Kind::Path,
                 "The `claude` binary to use (default: found on PATH or in the usual install dirs)"),
          option("codex", "codex", "PATH", Kind::Path,
                 "The `codex` binary to use (default: found on PATH or in the usual install dirs)")};
}

CommandSpec jobs_command() {
  Arg agent = option("agent", "agent", "AGENT", Kind::Choice,
                     "Use this CLI for every job (default: the one each job names)");
  // These values choose which CLI runs, while the options `--claude` and `--codex` from
  // agent_paths() say where its binary is; `--agent codex --codex /opt/codex` uses both.
  agent.choices = {{"claude", "Claude Code (`claude -p`), under a Claude Pro/Max subscription"},
                   {"codex", "Codex (`codex exec`), under a ChatGPT Plus/Pro sign-in"}};
  std::vector<Arg> run_args = {
      agent,
      flag("once", "once", "Run at most one job, then exit (0 even when there was none)"),
      count("poll", "poll", "SECONDS",
            "Seconds between polls; after about a minute idle the wait grows to at most 30 s (a longer --poll is kept)",
            "5"),
      count("timeout", "timeout", "SECONDS", "Seconds one job's CLI may run before it is stopped", "300")};
  for (Arg& a : agent_paths()) run_args.push_back(a);
  // `--once`, `--poll` and the rest belong to `run`, not to `jobs`: `jobs --once run` is refused
  // because `run` has not been seen yet.
  return {"jobs",
          "Run the brain's model jobs with your own Claude Code or Codex subscription",
          {},
          {{"agents", "Show which of Claude Code and Codex are installed and signed in", agent_paths()},
           {"run", "Run your brain jobs with your own Claude Code or Codex subscription", run_args}}};
}

CommandSpec apps_command() {
  Arg workspace = option("workspace", "workspace", "WORKSPACE", Kind::Text,
                         "Act in this workspace (its token: `VELMORA_TOKEN_<WORKSPACE>`, or the desktop app's keyring "
                         "item)");
  // Accepted before or after the subcommand name: `apps --workspace acme list` and `apps list
  // --workspace acme` mean the same. Either way the value is stored in the Matches of `apps`, not
  // of `list`, so it must be read there.
  workspace.global = true;
  const std::string_view app_name = "The app's name";
  const std::string_view subject = "The subject, exactly as the app names it (`user:42`)";
  // `export` and `forget` take the same two required words, app then subject, as in `apps forget
  // quarrytop user:42`.
  return {"apps",
          "Connect apps (Helpwell, Quarrytop) and issue or revoke their credentials (owner only)",
          {workspace},
          {{"issue",
            "Connect an app and print its credential (shown once)",
            {positional("app", "APP", Kind::Text, "The app's name: lowercase letters, digits and `-` (`quarrytop`)"),
             option("expires-in-days", "expires_in_days", "EXPIRES_IN_DAYS", Kind::Number,
                    "Make the credential expire after this many days")}},
           {"list", "List the connected apps and their keys (never a secret)", {}},
           {"revoke",
            "Revoke an app's credential: every key, or one with `--key`",
            {positional("app", "APP", Kind::Text, app_name),
             option("key", "key", "KEY", Kind::Text, "Revoke only the key with this public prefix (vla_…)")}},
           {"export",
            "Print everything an app keeps for one subject (a data-subject export)",
            {positional("app", "APP", Kind::Text, app_name), positional("subject", "SUBJECT", Kind::Text, subject)}},
           {"forget",
            "Erase everything an app keeps for one subject",
            {positional("app", "APP", Kind::Text, app_name), positional("subject", "SUBJECT", Kind::Text, subject)}}}};
}

// The slug may stand before or after `--url`, because the parser takes options and positionals in
// any order.
CommandSpec public_command() {
  return {"public",
          "Publish pages to customers, or withdraw them (owner only)",
          {},
          {{"publish",
            "Publish a page of the shared space to customers",
            {positional("slug", "SLUG", Kind::Text, "The page's slug"),
             option("url", "url", "URL", Kind::Text,
                    "Where a citation links to (http or https); the web app's page when omitted")}},
           {"unpublish", "Withdraw a published page", {positional("slug", "SLUG", Kind::Text, "The page's slug")}},
           {"list", "List the published pages", {}}}};
}

CommandSpec build_tree() {
  Arg json = flag("json", "json", "Print a machine-readable JSON result (accepted by every command)");
  // Global on the root means accepted at every level: `velmora --json ask hi` and `velmora ask
  // --json hi` both store it in the root Matches. Giving it twice is an error, even at different
  // levels.
  json.global = true;
  Arg api_url = option("api-url", "api_url", "API_URL", Kind::Text, "Velmora API base URL");
  api_url.global = true;
  // Read only when `--api-url` is absent, so the typed option wins over the variable.
  api_url.env = "VELMORA_API_URL";
  // Third in line, after the option and the variable. The parser does not store it, so whoever
  // reads api_url from the Matches has to fall back to it.
  api_url.default_value = kDefaultApiUrl;

  Arg projects = flag("projects", "projects", "List the projects your sources are filed under instead");
  // These are ids, looked up among the arguments of the same command; an id that matches none is
  // passed over silently, so keep them in step with `sources` below. Declaring the conflict on one
  // side is enough.
  projects.conflicts_with = {"project", "limit", "cursor"};

  // Keep this list in the order of the Command variant in command.hpp. In `ask`, `search` and
  // `note` the repeating positional gathers loose words, so quotes are optional: `ask what changed
  // --project web today` stores what, changed and today, with web as the project. The root alone
  // carries a version, so `--version` works before a subcommand name and not after one.
  return {
      "velmora",
      "Ask, search and write your team's brain from the terminal",
      {json, api_url},
      {
          {"login", "Log in with the OAuth device flow (RFC 8628)", {}},
          {"logout", "Forget the stored token", {}},
          {"ask",
           "Ask the brain a question and get a cited answer",
           {option("project", "project", "PROJECT", Kind::Text, "Scope the question to one project"),
            option("as-of", "as_of", "DATE", Kind::Text,
                   "Answer as the brain knew things on this date (YYYY, YYYY-MM, YYYY-MM-DD or an RFC 3339 time) "
                   "rather than now"),
            positional("question", "QUESTION", Kind::Text, "The question", true, true)}},
          {"search",
           "Search the brain",
           {option("project", "project", "PROJECT", Kind::Text, "Scope the search to one project"),
            option("limit", "limit", "LIMIT", Kind::Number, "Maximum number of results"),
            flag("include-sessions", "include_sessions",
                 "Also search coding-agent session transcripts (off by default)"),
            positional("query", "QUERY", Kind::Text, "The search query", true, true)}},
          eval_command(),
          {"note",
           "Add a note; reads the body from stdin when it is piped",
           {option("project", "project", "PROJECT", Kind::Text, "Scope the note to one project"),
            positional("text", "TEXT", Kind::Text, "The note text (or `-` to read stdin)", false, true)}},
          {"page", "Print a wiki page's Markdown", {positional("slug", "SLUG", Kind::Text, "The page slug")}},
          {"export",
           "Export the whole brain as a zip",
           {[] {
              Arg format = option("format", "format", "FORMAT", Kind::Text, "The export format");
              // Keep equal to the initial value of Export::format.
              format.default_value = "obsidian";
              return format;
            }(),
            option("out", "out", "OUT", Kind::Text, "Where to write the zip"),
            flag("force", "force", "Overwrite the output file if it already exists")}},
          {"mcp", "Run a stdio MCP server (its output is always JSON; `--json` is a no-op)", {}},
          import_command(),
          {"sources",
           "List your sources (newest first): synced agent sessions, imports",
           {option("kind", "kind", "KIND", Kind::Text, "Only sources of this kind (`agent_log`, `import`, …)"),
            option("project", "project", "PROJECT", Kind::Text, "Only sources filed under this project"),
            option("limit", "limit", "LIMIT", Kind::Number, "Maximum number of sources (the server caps it at 100)"),
            option("cursor", "cursor", "CURSOR", Kind::Text, "Continue from a previous listing's `next_cursor`"),
            projects}},
          logs_command(),
          jobs_command(),
          apps_command(),
          public_command(),
          {"security-page",
           "Build the \"Security: what to watch for\" page from the security reference (owner only)",
           {}},
          {"telemetry",
           "Turn anonymous usage data on or off, and show what would be sent",
           {},
           {{"on", "Turn anonymous usage data on", {}},
            {"off", "Turn anonymous usage data off", {}},
            {"status", "Show what telemetry would send, and where it would go", {}}}},
          {"status",
           "Whether a workspace's brain is healthy: queue, model, budget, dreaming, apps",
           {option("workspace", "workspace", "WORKSPACE", Kind::Text,
                   "Show this workspace's brain (its token: `VELMORA_TOKEN_<WORKSPACE>`, or the desktop app's keyring "
                   "item)"),
            option("source", "source", "SOURCE_ID", Kind::Text,
                   "Read the queue for this one source id only, so an older failed job's error shows as the newest "
                   "error")}},
          {"view",
           "Open the 3D brain map locally, from this machine (127.0.0.1 only)",
           {flag("no-open", "no_open", "Print the URL instead of opening the browser"),
            option("workspace", "workspace", "WORKSPACE", Kind::Text,
                   "Show this workspace's brain (its token: `VELMORA_TOKEN_<WORKSPACE>`, or the desktop app's keyring "
                   "item)")}},
          {"about", "What Velmora is built with, from the vendored Harrowdeck stack registry", {}},
      },
      VELMORA_VERSION};
}

}  // namespace

// Built on the first call and kept until the program ends; C++ makes that build happen once even
// with several threads. The fixed address matters because each Matches points to its CommandSpec
// in this tree.
const cmdline::CommandSpec& command_tree() {
  static const CommandSpec tree = build_tree();
  return tree;
}

}  // namespace velmora
