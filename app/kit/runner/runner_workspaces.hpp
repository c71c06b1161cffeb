#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <expected>
#include <optional>

#include "kit/api/api_client.hpp"
#include "kit/cli/cli_environment.hpp"

// What the job runner needs of the app's sign-ins on the current server: the default
// workspace, a client per saved workspace and the job runner's environment. Each call reads
// afresh, so a change of server, default or token counts from the next call on.
namespace velmora::kit::runner {

class RunnerWorkspaces {
 public:
  virtual ~RunnerWorkspaces() = default;

  virtual QCoro::Task<std::optional<QString>> defaultId() = 0;
  // Never logged or shown.
  virtual QCoro::Task<std::optional<QString>> defaultToken() = 0;
  // A workspace's client: none without a saved token, or why the keyring would not give it, in
  // words fit to show.
  using SavedClient = std::expected<std::optional<api::APIClient>, QString>;
  // The default workspace's.
  virtual QCoro::Task<SavedClient> defaultClient() = 0;
  virtual QCoro::Task<SavedClient> client(QString workspaceId) = 0;
  // The whole environment of a velmora child running `arguments`, its tokens read now; or why
  // the keyring would not give them, in words fit to show.
  virtual QCoro::Task<std::expected<cli::Environment, QString>> environment(QStringList arguments) = 0;
};

}  // namespace velmora::kit::runner
