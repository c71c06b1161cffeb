/*
 * Builds the arguments and standard input for one agent run, and decides whether that run may
 * start. The caller builds an Invocation first and then passes it to refused() with the same job,
 * agent and model, because the check compares arguments with the job's system text. Nothing is
 * started here.
 */
#include "jobs/invocation.hpp"

#include <algorithm>
#include <array>

#include "fs/path_text.hpp"

namespace velmora::jobs {
namespace {

// Searched for anywhere inside an argument, so "--sandbox=danger-full-access" matches as well.
constexpr std::array<std::string_view, 8> kRefusedTexts = {
    "--dangerously-skip-permissions", "--allow-dangerously-skip-permissions", "bypassPermissions",
    "--dangerously-bypass-approvals-and-sandbox", "--dangerously-bypass-hook-trust", "danger-full-access",
    "workspace-write", "--approve-for-me"};

constexpr std::size_t kMaxModelBytes = 128;

// Unlike std::isalnum, this ignores the locale and accepts negative char values, so bytes of
// non-ASCII letters are simply not matched.
bool ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

Invocation codex(const Job& job, const std::optional<std::string>& model, const std::filesystem::path& folder) {
  Invocation run;
  run.arguments = {"exec",  "--sandbox", "read-only", "--skip-git-repo-check", "--ephemeral", "--ignore-user-config",
                   "--ignore-rules", "--json", "--color", "never", "-C", fs::path_text(folder), "-o",
                   fs::path_text(last_message_path(folder))};
  if (model) run.arguments.insert(run.arguments.end(), {"-m", *model});
  // Stands in the prompt's place and makes Codex read it from standard input, so it comes after
  // the options.
  run.arguments.emplace_back("-");
  // The system text travels with the user's text here, while Claude gets it as an argument.
  run.input = job.system + "\n\n" + job.user;
  return run;
}

Invocation claude(const Job& job, const std::optional<std::string>& model) {
  Invocation run;
  // Options and their values are separate entries, so each value must stay right behind its
  // option.
  run.arguments = {"-p",
                   "--output-format",
                   "json",
                   "--tools",
                   "",
                   "--permission-mode",
                   "dontAsk",
                   "--strict-mcp-config",
                   "--setting-sources",
                   job.settings == "user" ? "user" : "",
                   "--disable-slash-commands",
                   "--no-session-persistence",
                   "--max-turns",
                   "1",
                   "--system-prompt",
                   job.system};
  if (model) run.arguments.insert(run.arguments.end(), {"--model", *model});
  run.input = job.user;
  return run;
}

}  // namespace

Invocation invocation(Agent agent, const Job& job, const std::optional<std::string>& model,
                      const std::filesystem::path& work_folder) {
  return agent == Agent::Codex ? codex(job, model, work_folder) : claude(job, model);
}

// Shared by the -o argument and the code that reads the answer back, so both use one path.
std::filesystem::path last_message_path(const std::filesystem::path& work_folder) {
  return work_folder / "last-message.txt";
}

// The first character must be a letter or digit, so a name like "-m" cannot pass as an option. 128
// bytes are accepted, 129 are not.
bool plain_model_name(std::string_view model) {
  if (model.empty() || model.size() > kMaxModelBytes || !ascii_alnum(model.front())) return false;
  return std::all_of(model.begin(), model.end(),
                     [](char c) { return ascii_alnum(c) || std::string_view("._:/@+-").find(c) != std::string_view::npos; });
}

bool refused(const Invocation& invocation, const Job& job, Agent agent, const std::optional<std::string>& model) {
  if (model && !plain_model_name(*model)) return true;
  // Claude could take a system text with a leading dash for an option; Codex gets it through
  // standard input.
  if (agent == Agent::Claude && job.system.starts_with('-')) return true;
  return std::any_of(invocation.arguments.begin(), invocation.arguments.end(), [&](const std::string& argument) {
    // The system text is prose and may mention one of these words without setting anything.
    if (argument == job.system) return false;
    return std::any_of(kRefusedTexts.begin(), kRefusedTexts.end(), [&](std::string_view text) {
      return argument.find(text) != std::string::npos;
    });
  });
}

}  // namespace velmora::jobs
