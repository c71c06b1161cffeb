// The road of every request for the active workspace, and the clients of the job runner.
#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/workspace_host.hpp"
#include "kit/accounts/workspace_model.hpp"

namespace velmora::kit::accounts {

// The client and what it carries are taken in one step, so the remembered token is the
// one the request sends.
WorkspaceModel::Remembered WorkspaceModel::remember() const { return {activeClient(), snapshot_.activeId, token()}; }

bool WorkspaceModel::isRefusal(const api::Failure& failure, const Remembered& remembered) {
  const auto* error = std::get_if<api::APIError>(&failure);
  return error && error->isUnauthorized() && remembered.token.has_value();
}

QCoro::Task<> WorkspaceModel::forgetRefused(std::optional<QString> workspaceId, QString token) {
  const async::Alive alive = lifetime_.alive();
  const std::vector<SavedWorkspace> listed = snapshot_.workspaces;
  // Compare and remove in one job: a sign-in saved again meanwhile (another token) survives,
  // and of two refusals of one sign-in only the first finds it.
  auto forgetting = worker_.withDirectory(
      host_.serverURL(), [workspaceId, token](WorkspaceDirectory& d) -> std::optional<WorkspaceChange> {
        std::optional<SignOut> removed;
        if (workspaceId) {
          if (d.token(*workspaceId) != token) return std::nullopt;
          removed = d.remove(*workspaceId);
        } else {
          removed = d.removeUnlabelled(token);
          if (!removed) return std::nullopt;
        }
        return WorkspaceChange{WorkspaceSnapshot::of(d), removed->notRemoved};
      });
  const std::optional<WorkspaceChange> forgotten = co_await std::move(forgetting);
  if (!alive || !forgotten) co_return;
  QString named;
  if (workspaceId) {
    for (const SavedWorkspace& w : listed) {
      if (w.id == *workspaceId) {
        named = QStringLiteral(" for ") + w.name;
        break;
      }
    }
  }
  setAuthProblem(QStringLiteral("Velmora refused the saved sign-in") + named + QStringLiteral(". Sign in again."));
  // The identity stays when it belongs to a workspace the user has moved to.
  if (snapshot_.activeId == workspaceId) setIdentity(std::nullopt);
  applyChange(*forgotten);
}

QCoro::Task<SignInResult<std::optional<api::APIClient>>> WorkspaceModel::savedClient(std::optional<QString> workspaceId) {
  if (cannedMode()) {
    std::optional<api::APIClient> active = activeClient();
    co_return active;
  }
  const QUrl server = host_.serverURL();
  auto transport = options_.network;
  auto reading = worker_.withDirectory(server, [workspaceId](WorkspaceDirectory& d) {
    return workspaceId ? d.tokenItem(*workspaceId)->read() : d.defaultToken();
  });
  TokenResult<std::optional<QString>> token = co_await std::move(reading);
  if (!token) co_return std::unexpected(SignInBlock::of(token.error()));
  if (!*token || (*token)->isEmpty()) co_return std::optional<api::APIClient>();
  if (const auto tooLong = SignInBlock::ofLength(**token)) co_return std::unexpected(*tooLong);
  co_return api::APIClient(server, std::move(*token), std::move(transport));
}

QCoro::Task<std::optional<QString>> WorkspaceModel::defaultToken() {
  if (cannedMode()) {
    // A copy: QCoro moves what `co_return` names, and the member must stay.
    std::optional<QString> active = token_;
    co_return active;
  }
  auto reading = worker_.withDirectory(host_.serverURL(),
                                       [](WorkspaceDirectory& d) { return d.defaultToken().value_or(std::nullopt); });
  co_return co_await std::move(reading);
}

QCoro::Task<SignInResult<std::optional<api::APIClient>>> WorkspaceModel::defaultClient() {
  auto taking = savedClient(std::nullopt);
  co_return co_await std::move(taking);
}

QCoro::Task<SignInResult<std::optional<api::APIClient>>> WorkspaceModel::client(QString workspaceId) {
  auto taking = savedClient(std::move(workspaceId));
  co_return co_await std::move(taking);
}

}  // namespace velmora::kit::accounts
