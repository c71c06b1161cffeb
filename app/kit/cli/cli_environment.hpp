#pragma once

#include <QString>

#include <map>
#include <optional>
#include <vector>

#include "kit/accounts/token_store.hpp"
#include "kit/accounts/workspace_token.hpp"

// The environment a velmora child gets: the server address, the tokens of the workspaces
// the app holds, and the program's own keyring access switched off.
namespace velmora::kit::accounts {
class WorkspaceDirectory;
}  // namespace velmora::kit::accounts

namespace velmora::kit::cli {

using Environment = std::map<QString, QString>;

struct CLITokenHandoff {
  std::optional<QString> defaultToken;
  std::optional<QString> defaultWorkspaceId;
  std::vector<accounts::WorkspaceToken> workspaces;
  std::optional<QString> apiURL;

  // Every signed-in workspace of the directory's server (one-shot commands). Fails when the
  // keyring will not give a saved token: the run would go without it.
  static accounts::TokenResult<CLITokenHandoff> fromDirectory(const accounts::WorkspaceDirectory& directory);
  // The default workspace only (the long-running `jobs run`); fails the same way.
  static accounts::TokenResult<CLITokenHandoff> defaultOnly(const accounts::WorkspaceDirectory& directory);
  // The switches and address alone, every saved workspace listed without its token, for a
  // command that is handed no token: the keyring is not asked.
  static CLITokenHandoff withoutTokens(const accounts::WorkspaceDirectory& directory);

  // Variable name to value; workspaces whose names clash, or with empty tokens, give none.
  Environment variables() const;
  // "CLITokenHandoff(N workspaces, tokens redacted)": safe to print or log.
  QString description() const;
};

namespace CLIEnvironment {
QString defaultAPIURL();
// "VELMORA_TOKEN_" and the id, as velmora reads it.
QString workspaceVariable(const QString& workspaceId);
// The child's whole environment from the app's own; `handoff` absent for `login`.
Environment make(const Environment& base, const QString& apiURL, const std::optional<CLITokenHandoff>& handoff);
// The app's own process environment.
Environment current();
// `environment` naming this process as the parent the child ends with (VELMORA_PARENT_PID),
// when called on the process's first thread, whose end is the process's: the system signals
// a child when the thread that started it ends, so a child started on any other thread is
// not named one (a finished helper would stop it). The child must be started on this thread.
void endWithThisProcess(Environment& environment);
// Why a child cannot be given `environment`: a token variable longer than `accounts::longestToken`.
std::optional<QString> tokenProblem(const Environment& environment);
}  // namespace CLIEnvironment

}  // namespace velmora::kit::cli
