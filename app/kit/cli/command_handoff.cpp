/*
 * Decides which saved sign-in tokens a command receives and builds its environment to match. The
 * first words of the arguments select a kind from a table, the kind decides what is read from the
 * workspace directory, and the environment is made from that reading. A reading that fails, or
 * finds a token too long to pass on, gives a block in place of an environment, so the caller has
 * nothing to start the command with. The question whether a sync would be signed in goes through
 * the same reading, which keeps both answers in step.
 */
#include "kit/cli/command_handoff.hpp"

#include <velmora_token_vars/token_vars.hpp>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/workspace_snapshot.hpp"
#include "kit/cli/log.hpp"

#include <algorithm>
#include <array>

namespace velmora::kit::cli {
namespace {

// One row of the table below. A null `subcommand` matches whatever follows the command, or nothing
// at all.
struct Rule {
  const char* command;
  const char* subcommand;
  CLIHandoffKind kind;
  bool onlyReads = false;  // reads this computer, never the network, and writes nothing
};

// Reading local state or the opt-in file needs no token; syncing and running jobs do.
// `jobs agents` starts the agent programs, which may go anywhere.
constexpr std::array kRules{
    Rule{"login", nullptr, CLIHandoffKind::Login},
    Rule{"logs", "status", CLIHandoffKind::NoTokens, true},
    Rule{"logs", "show", CLIHandoffKind::NoTokens, true},
    Rule{"logs", "allow", CLIHandoffKind::NoTokens},
    Rule{"logs", "deny", CLIHandoffKind::NoTokens},
    Rule{"logs", "workspace", CLIHandoffKind::NoTokens},
    Rule{"logs", "default-workspace", CLIHandoffKind::NoTokens},
    Rule{"logs", "sync", CLIHandoffKind::AllWorkspaces},
    Rule{"jobs", "agents", CLIHandoffKind::NoTokens},
    Rule{"jobs", "run", CLIHandoffKind::DefaultOnly},
};

// Gives the first matching row, or null. value() yields an empty string past the end, so an empty
// list or a bare "logs" simply matches no row.
const Rule* ruleFor(const QStringList& arguments) {
  const QStringList command = CommandHandoff::commandWords(arguments);
  for (const Rule& rule : kRules) {
    if (command.value(0) != QLatin1String(rule.command)) continue;
    if (rule.subcommand == nullptr || command.value(1) == QLatin1String(rule.subcommand)) return &rule;
  }
  return nullptr;
}

// A token that is present but empty counts as none.
bool handsAToken(const CLITokenHandoff& handoff) {
  return (handoff.defaultToken && !handoff.defaultToken->isEmpty()) ||
         std::any_of(handoff.workspaces.begin(), handoff.workspaces.end(),
                     [](const accounts::WorkspaceToken& w) { return !w.token.isEmpty(); });
}

// The default token is looked at first, then the workspaces in order; the first that is too long
// supplies the block.
std::optional<accounts::SignInBlock> tooLongToHand(const CLITokenHandoff& handoff) {
  if (handoff.defaultToken) {
    if (auto block = accounts::SignInBlock::ofLength(*handoff.defaultToken)) return block;
  }
  for (const accounts::WorkspaceToken& w : handoff.workspaces) {
    if (auto block = accounts::SignInBlock::ofLength(w.token)) return block;
  }
  return std::nullopt;
}

// A command that is handed tokens: what it gets, and whether it goes as someone.
struct Handed {
  CLITokenHandoff handoff;
  bool signedIn = true;
};

// The order matters: a directory that cannot be read comes first, then a token that is too long,
// and only a handoff without any token makes the snapshot necessary.
accounts::SignInResult<Handed> readTokens(const accounts::WorkspaceDirectory& directory, bool allWorkspaces) {
  auto handoff = allWorkspaces ? CLITokenHandoff::fromDirectory(directory) : CLITokenHandoff::defaultOnly(directory);
  if (!handoff) return std::unexpected(accounts::SignInBlock::of(handoff.error()));
  if (auto tooLong = tooLongToHand(*handoff)) return std::unexpected(*tooLong);
  if (handsAToken(*handoff)) return Handed{std::move(*handoff), true};
  // Nothing to hand: the first start, a sign-in not yet labelled, or the program's own.
  const accounts::WorkspaceSnapshot shown = accounts::WorkspaceSnapshot::of(directory);
  // Having no token may itself be the effect of a block, which is then reported instead of passing
  // for being signed out.
  if (shown.block) return std::unexpected(*shown.block);
  // Even with nothing to hand over, a token in the snapshot or a waiting sign-in of the program's
  // own counts as signed in.
  return Handed{std::move(*handoff), shown.token.has_value() || shown.cliSignInWaiting};
}

}  // namespace

namespace CommandHandoff {

// Takes at most two words. Flags before the first word are skipped, and a flag after it ends the
// search: "-v logs status" gives logs and status, while "logs -v status" gives logs alone.
QStringList commandWords(const QStringList& arguments) {
  QStringList result;
  for (const QString& argument : arguments) {
    if (argument.startsWith(u'-')) {
      if (result.isEmpty()) continue;
      break;
    }
    result << argument;
    if (result.size() == 2) break;
  }
  return result;
}

CLIHandoffKind kindOf(const QStringList& arguments) {
  const Rule* rule = ruleFor(arguments);
  // A command without a row is handed the tokens of all workspaces, so one that should get fewer
  // needs a row of its own.
  return rule ? rule->kind : CLIHandoffKind::AllWorkspaces;
}

bool onlyReads(const QStringList& arguments) {
  const Rule* rule = ruleFor(arguments);
  // An unlisted command is never taken as read-only, not even with --dry-run.
  if (!rule) return false;
  // A dry run parses and reports; it sends nothing and keeps no ledger.
  const bool dryRun = rule->kind == CLIHandoffKind::AllWorkspaces && arguments.contains(QStringLiteral("--dry-run"));
  return rule->onlyReads || dryRun;
}

// There are three outcomes: a block, success without a handoff for a login, and success with one.
// Callers must not take the empty optional for a failure.
accounts::SignInResult<std::optional<CLITokenHandoff>> read(const accounts::WorkspaceDirectory& directory,
                                                           CLIHandoffKind kind) {
  switch (kind) {
    case CLIHandoffKind::Login:
      return std::optional<CLITokenHandoff>();
    case CLIHandoffKind::NoTokens:  // its switches depend on the saved workspaces alone
      return std::optional<CLITokenHandoff>(CLITokenHandoff::withoutTokens(directory));
    case CLIHandoffKind::DefaultOnly:
    case CLIHandoffKind::AllWorkspaces:
      break;
  }
  auto handed = readTokens(directory, kind == CLIHandoffKind::AllWorkspaces);
  if (!handed) return std::unexpected(handed.error());
  return std::optional<CLITokenHandoff>(std::move(handed->handoff));
}

accounts::SignInResult<bool> syncSignedIn(const accounts::WorkspaceDirectory& directory) {
  // Reads just as for a command of kind AllWorkspaces, then drops the tokens and keeps only the
  // verdict.
  auto handed = readTokens(directory, true);
  if (!handed) return std::unexpected(handed.error());
  return handed->signedIn;
}

Environment make(const Environment& base, const QString& apiURL, const std::optional<CLITokenHandoff>& handoff,
                 CLIHandoffKind kind) {
  // A login gets no handoff, even if the caller passed one.
  if (kind == CLIHandoffKind::Login) return CLIEnvironment::make(base, apiURL, std::nullopt);
  Environment environment = CLIEnvironment::make(base, apiURL, handoff);
  if (kind == CLIHandoffKind::NoTokens) {
    // Works on the finished environment, so a token variable is removed wherever it came from.
    std::erase_if(environment, [](const auto& entry) {
      return velmora_token_vars::is_token_variable(entry.first.toStdString());
    });
  }
  return environment;
}

QCoro::Task<accounts::SignInResult<Environment>> environment(accounts::KeyringWorker& worker, QUrl server,
                                                            Environment base, QString apiURL, QStringList arguments) {
  const CLIHandoffKind kind = kindOf(arguments);
  std::optional<CLITokenHandoff> handoff;
  // A login skips the worker altogether, so a directory that cannot be read does not stand in the
  // way of signing in.
  if (kind != CLIHandoffKind::Login) {
    auto reading = worker.withDirectory(std::move(server),
                                        [kind](const accounts::WorkspaceDirectory& directory) { return read(directory, kind); });
    auto handedOver = co_await std::move(reading);
    if (!handedOver) {
      qCWarning(lcCli, "velmora not run: %s", qUtf8Printable(handedOver.error().line()));
      co_return std::unexpected(handedOver.error());
    }
    // Only the outer result is unwrapped here; the optional inside is passed on to make() as it
    // is.
    handoff = std::move(*handedOver);
  }
  co_return make(base, apiURL, handoff, kind);
}

}  // namespace CommandHandoff
}  // namespace velmora::kit::cli
