#include "kit/accounts/workspace_snapshot.hpp"

namespace velmora::kit::accounts {

WorkspaceSnapshot WorkspaceSnapshot::of(const WorkspaceDirectory& directory) {
  WorkspaceSnapshot snapshot;
  snapshot.workspaces = directory.workspaces();
  snapshot.defaultId = directory.defaultId();
  snapshot.activeId = directory.activeIsUnlabelled() ? std::nullopt : directory.activeId();
  snapshot.token = directory.activeToken();
  snapshot.server = directory.baseURL();
  return snapshot;
}

}  // namespace velmora::kit::accounts
