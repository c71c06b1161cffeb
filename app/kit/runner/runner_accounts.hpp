#pragma once

#include <QUrl>

#include <functional>
#include <memory>

#include "kit/api/http_transport.hpp"
#include "kit/runner/runner_workspaces.hpp"

namespace velmora::kit::accounts {
class KeyringWorker;
}  // namespace velmora::kit::accounts

// The job runner's sign-ins read straight from the saved ones: every call opens the
// directory of the current server afresh on the keyring worker, never on this thread.
namespace velmora::kit::runner {

class RunnerAccounts final : public RunnerWorkspaces {
 public:
  using ServerURL = std::function<QUrl()>;
  using BaseEnvironment = std::function<cli::Environment()>;

  // `worker` and `transport` outlive this; `serverURL` is read on this thread at each call.
  // A child's environment starts from `base` (this process's own when empty).
  RunnerAccounts(accounts::KeyringWorker& worker, ServerURL serverURL, std::shared_ptr<api::HTTPTransport> transport,
                 BaseEnvironment base = {});

  QCoro::Task<std::optional<QString>> defaultId() override;
  QCoro::Task<std::optional<QString>> defaultToken() override;
  QCoro::Task<std::optional<api::APIClient>> defaultClient() override;
  QCoro::Task<std::optional<api::APIClient>> client(QString workspaceId) override;
  QCoro::Task<cli::Environment> environment(QStringList arguments) override;

 private:
  accounts::KeyringWorker& worker_;
  ServerURL serverURL_;
  std::shared_ptr<api::HTTPTransport> transport_;
  BaseEnvironment base_;
};

}  // namespace velmora::kit::runner
