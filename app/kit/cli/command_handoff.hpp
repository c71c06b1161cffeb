#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

#include "kit/accounts/sign_in_block.hpp"
#include "kit/cli/cli_environment.hpp"

namespace velmora::kit::accounts {
class KeyringWorker;
}  // namespace velmora::kit::accounts

// Which tokens a velmora command is handed: only the commands that reach the server get any.
namespace velmora::kit::cli {

enum class CLIHandoffKind {
  Login,          // no hand-off: `login` keeps what it inherits
  NoTokens,       // the hand-off's switches and address, every token variable removed
  AllWorkspaces,  // every signed-in workspace (`logs sync`)
  DefaultOnly,    // the default workspace only (`jobs run`)
};

namespace CommandHandoff {
// The command and its subcommand ("logs", "sync"), leading options (such as "--json") skipped.
QStringList commandWords(const QStringList& arguments);
// From the argument list, leading options (such as "--json") skipped; unknown commands get every token.
CLIHandoffKind kindOf(const QStringList& arguments);
// Whether the command only reads this computer: it reaches no network, starts no other
// program that might, and writes no file (`logs status`, `logs show`, `logs sync --dry-run`).
bool onlyReads(const QStringList& arguments);
// What a command of `kind` is handed, read from the directory (blocks on the keyring); none for
// `login`. Fails when the keyring will not give a token the command is to be handed, or one is
// too long to hand; and, when no token would be handed at all, when the sign-in the window
// shows, or the program's that the app has yet to take over, is blocked so (the first start):
// the command must not run as if nobody were signed in.
accounts::SignInResult<std::optional<CLITokenHandoff>> read(const accounts::WorkspaceDirectory& directory,
                                                           CLIHandoffKind kind);
// Whether a sync would go as someone: a token to hand over, or a sign-in of the app's or the
// program's that is there without one yet. Fails as `read` does for a sync.
accounts::SignInResult<bool> syncSignedIn(const accounts::WorkspaceDirectory& directory);
// The child's whole environment from what `read` gave for `kind`.
Environment make(const Environment& base, const QString& apiURL, const std::optional<CLITokenHandoff>& handoff,
                 CLIHandoffKind kind);
// The child's whole environment for `arguments`, its tokens read afresh (on the keyring worker,
// from the sign-ins on `server`) unless the command needs none of the keyring; or, as `read`
// fails, why the sign-in cannot be used (its `text()` is fit to show): the command must not
// run as if nobody were signed in.
QCoro::Task<accounts::SignInResult<Environment>> environment(accounts::KeyringWorker& worker, QUrl server,
                                                            Environment base, QString apiURL, QStringList arguments);
}  // namespace CommandHandoff

}  // namespace velmora::kit::cli
