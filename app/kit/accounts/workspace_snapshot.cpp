#include "kit/accounts/workspace_snapshot.hpp"

namespace velmora::kit::accounts {

WorkspaceSnapshot WorkspaceSnapshot::of(const WorkspaceDirectory& directory) {
  WorkspaceSnapshot snapshot;
  snapshot.workspaces = directory.workspaces();
  snapshot.defaultId = directory.defaultId();
  const ActiveSignIn active = directory.activeSignIn();
  snapshot.activeId = active.unlabelled ? std::nullopt : directory.activeId();
  snapshot.server = directory.baseURL();
  if (active.unreadable) {
    snapshot.block = SignInBlock::of(*active.unreadable);
  } else if (active.token) {
    // A token no run of the program can be handed is no sign-in: every road would fail on it.
    snapshot.block = SignInBlock::ofLength(*active.token);
    if (!snapshot.block) snapshot.token = active.token;
  } else if (const auto pending = directory.pendingCLISignIn()) {
    // Signed out, with the program's sign-in still to take over: a locked keyring may hide one
    // (a keyring out of reach is no sign-in here, as for the app's own items).
    if (!*pending) {
      if (pending->error().kind == KeychainError::Kind::Locked) snapshot.block = SignInBlock::of(pending->error(), true);
    } else if (**pending) {
      snapshot.block = SignInBlock::ofLength(***pending, true);
      snapshot.cliSignInWaiting = !snapshot.block;
    }
  }
  return snapshot;
}

}  // namespace velmora::kit::accounts
