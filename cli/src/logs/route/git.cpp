/*
 * Runs git as a child process whose environment is filtered first, and turns every kind of failure
 * into an empty optional. Callers therefore see either complete UTF-8 output or nothing.
 */
#include "logs/route/git.hpp"

#include <algorithm>
#include <array>

#include <velmora_proc/capture.hpp>

#include "auth/scrub.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::route {
namespace {

// Variables that would make git read another repository, index or configuration.
constexpr std::array<std::string_view, 12> kRedirecting = {
    "GIT_DIR",          "GIT_WORK_TREE",         "GIT_COMMON_DIR",        "GIT_INDEX_FILE",
    "GIT_CONFIG",       "GIT_CONFIG_GLOBAL",     "GIT_CONFIG_PARAMETERS", "GIT_CONFIG_COUNT",
    "GIT_CEILING_DIRECTORIES", "GIT_NAMESPACE", "GIT_OBJECT_DIRECTORY",  "GIT_ALTERNATE_OBJECT_DIRECTORIES"};

}  // namespace

std::vector<std::string> git_environment(const std::vector<std::string>& environment) {
  std::vector<std::string> out;
  for (const auto& entry : auth::scrub_token_vars(environment)) {
    // An entry without "=" counts as a name in full, because `substr` accepts `npos` as a length.
    const std::string_view name = std::string_view(entry).substr(0, entry.find('='));
    // Dropped here and added once after the loop, so an inherited value cannot stand beside ours.
    if (name == "GIT_CONFIG_NOSYSTEM") continue;
    if (std::find(kRedirecting.begin(), kRedirecting.end(), name) != kRedirecting.end()) continue;
    out.push_back(entry);
  }
  out.emplace_back("GIT_CONFIG_NOSYSTEM=1");
  return out;
}

std::optional<std::string> git(std::string_view folder, const std::vector<std::string>& arguments) {
  proc::Capture spec;
  // These options must precede the subcommand. The `-c` setting overrides the repository's own,
  // which may name a program for git to run.
  spec.argv = {"git", "-c", "core.fsmonitor=false", "-C", std::string(folder)};
  spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
  spec.environment = git_environment(auth::scrub_inherited_tokens());
  auto exit = proc::capture(spec);
  if (!exit || exit->status != 0 || !utf8::valid(exit->output)) return std::nullopt;
  return std::move(exit->output);
}

}  // namespace velmora::logs::route
