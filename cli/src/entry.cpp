#include "entry.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <velmora_token_vars/token_vars.hpp>

#include "cli.hpp"
#include "dispatch.hpp"
#include "memory/heaps.hpp"
#include "signals/parent_watch.hpp"

namespace velmora {
namespace {

// A closed pipe or full disk on standard output is a failure of the run, not a success.
bool flush_streams() {
  const bool out_ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
  const bool err_ok = std::fflush(stderr) == 0 && !std::ferror(stderr);
  return out_ok && err_ok;
}

// The program's exit statuses: 0 success; 1 a failure; 2 not signed in (and, from the
// parser, a usage error); 75 a `logs sync` that found another sync of its ledger running
// and sent nothing (try again once that one has ended). `status` chooses its own 2 and 0;
// a run stopped by a termination signal ends by that signal.
int exit_status(const CliError& error) {
  switch (error.kind()) {
    case CliError::Kind::NotLoggedIn:
      return 2;
    case CliError::Kind::Busy:
      return velmora_token_vars::kAnotherSyncStatus;
    case CliError::Kind::Api:
    case CliError::Kind::Other:
      break;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A write to a closed pipe must come back as an error value, not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Before any thread starts: it reads and clears a variable of the environment.
  signals::end_with_parent();
  // How the allocator keeps memory is the process's to choose, once, before any thread starts.
  memory::tune_heaps();

  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto parsed = parse_cli(args, [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  });
  if (auto* exit = std::get_if<cmdline::Exit>(&parsed)) {
    std::fputs(exit->text.c_str(), exit->to_stdout ? stdout : stderr);
    return flush_streams() || exit->status != 0 ? exit->status : 1;
  }

  const Cli& cli = std::get<Cli>(parsed);
  const Out out{cli.json};
  auto result = run(cli, out);
  if (!result) {
    out.error(result.error().message());
    flush_streams();
    return exit_status(result.error());
  }
  return flush_streams() ? *result : 1;
}

}  // namespace velmora
