#pragma once

#include <functional>

#include "kit/runner/runner_workspaces.hpp"

namespace velmora::kit::accounts {
class WorkspaceModel;
}  // namespace velmora::kit::accounts

// The job runner's sign-ins as the workspace model keeps them: every call reads the
// current server's saved sign-ins afresh, on the keyring worker, never on this thread.
namespace velmora::kit::runner {

class ModelRunnerWorkspaces final : public RunnerWorkspaces {
 public:
  using BaseEnvironment = std::function<cli::Environment()>;

  // `model` outlives this. A child's environment starts from `base` (this process's own when empty).
  explicit ModelRunnerWorkspaces(accounts::WorkspaceModel& model, BaseEnvironment base = {});

  QCoro::Task<std::optional<QString>> defaultId() override;
  QCoro::Task<std::optional<QString>> defaultToken() override;
  QCoro::Task<SavedClient> defaultClient() override;
  QCoro::Task<SavedClient> client(QString workspaceId) override;
  QCoro::Task<std::expected<cli::Environment, QString>> environment(QStringList arguments) override;

 private:
  accounts::WorkspaceModel& model_;
  BaseEnvironment base_;
};

}  // namespace velmora::kit::runner
