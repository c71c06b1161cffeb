#include "kit/accounts/workspace_snapshot.hpp"

namespace velmora::kit::accounts {

WorkspaceSnapshot WorkspaceSnapshot::of(const WorkspaceDirectory& directory) {
  WorkspaceSnapshot snapshot;
  snapshot.workspaces = directory.workspaces();
  snapshot.defaultId = directory.defaultId();
  const ActiveSignIn active = directory.activeSignIn();
  snapshot.activeId = active.unlabelled ? std::nullopt : directory.activeId();
  snapshot.token = active.token;
  snapshot.unreadable = active.unreadable;
  snapshot.server = directory.baseURL();
  return snapshot;
}

}  // namespace velmora::kit::accounts
