#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

#include "kit/api/api_road.hpp"

namespace velmora::kit::api {
struct Me;
struct ModelConnection;
struct TokenSummary;
}  // namespace velmora::kit::api
namespace velmora::kit::accounts {
class WorkspaceModel;
}
namespace velmora::kit::sync {
class SyncControl;
}

namespace velmora::kit::settings {

// What the Settings page reads of the account and the server, and the roads by which it
// reaches the service: the workspace model's call road, one per kind of answer.
struct SettingsAccess {
  std::function<bool()> signedIn;
  std::function<std::optional<QString>()> activeId;
  // The active saved workspace's display name, as far as known.
  std::function<std::optional<QString>()> activeName;
  // Who the active sign-in belongs to, once loaded, and the workspace id last reported.
  std::function<std::optional<api::Me>()> me;
  std::function<std::optional<QString>()> workspaceId;
  std::function<QUrl()> server;       // the address in force
  std::function<QString()> serverText;  // the address as stored
  // Makes an accepted address the one in force, then has the account model follow it.
  std::function<void(const QString&)> changeServer;
  // The active workspace's client outside the call road: a refusal there forgets nothing.
  std::function<api::APIClient()> directClient;
  api::ApiRoad<std::vector<api::ModelConnection>> models;
  api::ApiRoad<std::vector<api::TokenSummary>> tokens;
  api::ApiRoad<void> removal;  // a disconnection or a revocation
  api::ApiRoad<api::ModelConnection> connect;
  api::ApiRoad<std::vector<QString>> discover;
};

// The page's access through the app's own models, which outlive the page.
SettingsAccess appSettingsAccess(accounts::WorkspaceModel& workspace, sync::SyncControl& control);
// Its account and its roads to the service alone, through the workspace model; the server
// address is left to the caller.
SettingsAccess workspaceSettingsAccess(accounts::WorkspaceModel& workspace);

}  // namespace velmora::kit::settings
