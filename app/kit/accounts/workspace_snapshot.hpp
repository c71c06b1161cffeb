#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

#include "kit/accounts/saved_workspace.hpp"
#include "kit/accounts/sign_in_block.hpp"
#include "kit/accounts/workspace_directory.hpp"

namespace velmora::kit::accounts {

// What the workspace model shows of one server's saved sign-ins, read in one job on the
// keyring worker and applied on the model's thread in one step.
struct WorkspaceSnapshot {
  std::vector<SavedWorkspace> workspaces;
  std::optional<QString> defaultId;
  std::optional<QString> activeId;  // none while the active sign-in is unlabelled
  std::optional<QString> token;     // the active sign-in's; never shown or logged
  QUrl server;                      // the server the token was saved for
  // Why the active sign-in, or the program's that the app has yet to take over, cannot be used
  // (its keyring item locked, no keyring, a token too long): signed out for now, though a
  // sign-in is there.
  std::optional<SignInBlock> block;
  // No sign-in of the app's, but the program's own is there to take over.
  bool cliSignInWaiting = false;

  static WorkspaceSnapshot of(const WorkspaceDirectory& directory);
  bool operator==(const WorkspaceSnapshot&) const = default;
};

// A snapshot after a change that may have failed to delete a keyring item.
struct WorkspaceChange {
  WorkspaceSnapshot snapshot;
  std::optional<KeychainError> notRemoved;
};

}  // namespace velmora::kit::accounts
