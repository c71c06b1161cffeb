/*
 * Fills a SettingsAccess with callbacks that ask the workspace model and the sync control anew at
 * each call, so the page follows changes of sign-in, workspace and server without being rebuilt.
 * The app's version starts from the workspace-only one and adds the server entries. Both models
 * are captured by reference and must outlive every copy of the result.
 */
#include "kit/settings/settings_roads.hpp"

#include "kit/accounts/workspace_model.hpp"
#include "kit/api/records/me.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/api/records/tokens.hpp"
#include "kit/program/program.hpp"
#include "kit/sync_seam/sync_control.hpp"

namespace velmora::kit::settings {

namespace {

template <class T>
api::ApiRoad<T> settingsCallRoad(accounts::WorkspaceModel& workspace) {
  return [&workspace](api::ApiOperation<T> operation) { return workspace.call<T>(std::move(operation)); };
}

}  // namespace

// server, serverText and changeServer stay empty here; calling one before the caller has filled it
// throws std::bad_function_call.
SettingsAccess workspaceSettingsAccess(accounts::WorkspaceModel& workspace) {
  SettingsAccess access;
  access.signedIn = [&workspace] { return workspace.signedIn(); };
  access.activeId = [&workspace] { return workspace.activeId(); };
  access.activeName = [&workspace] { return workspace.activeName(); };
  access.me = [&workspace] { return workspace.me(); };
  access.workspaceId = [&workspace] { return workspace.workspaceId(); };
  access.directClient = [&workspace] { return workspace.directClient(); };
  access.models = settingsCallRoad<std::vector<api::ModelConnection>>(workspace);
  access.tokens = settingsCallRoad<std::vector<api::TokenSummary>>(workspace);
  access.removal = settingsCallRoad<void>(workspace);
  access.connect = settingsCallRoad<api::ModelConnection>(workspace);
  access.discover = settingsCallRoad<std::vector<QString>>(workspace);
  return access;
}

SettingsAccess appSettingsAccess(accounts::WorkspaceModel& workspace, sync::SyncControl& control) {
  SettingsAccess access = workspaceSettingsAccess(workspace);
  access.server = [&control] { return control.program().serverURL(); };
  access.serverText = [&control] { return control.serverURLText(); };
  // workspace.changeServer takes no address, so the new one is stored first and is already in
  // place when the account model is told.
  access.changeServer = [&workspace, &control](const QString& address) {
    control.setServerURLText(address);
    workspace.changeServer();
  };
  return access;
}

}  // namespace velmora::kit::settings
