/*
 * Forwards each request to the workspace model or its keyring worker, awaits the answer and hands
 * it on in the runner's terms, with a sign-in error reduced to its text. No answer is kept between
 * calls.
 */
#include "kit/runner/model_runner_workspaces.hpp"

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/cli/command_handoff.hpp"

namespace velmora::kit::runner {

// Calling an empty std::function throws, so the default is put in here and environment() can call
// `base_` without a check.
ModelRunnerWorkspaces::ModelRunnerWorkspaces(accounts::WorkspaceModel& model, BaseEnvironment base)
    : model_(model), base_(base ? std::move(base) : BaseEnvironment(&cli::CLIEnvironment::current)) {}

// Each call touches the model only before its wait.
QCoro::Task<std::optional<QString>> ModelRunnerWorkspaces::defaultId() {
  // The lambda runs on the keyring worker, so it uses only the directory it is given and captures
  // nothing of the model.
  auto reading = model_.keyring().withDirectory(model_.serverURL(),
                                                [](accounts::WorkspaceDirectory& d) { return d.defaultId(); });
  co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> ModelRunnerWorkspaces::defaultToken() {
  auto reading = model_.defaultToken();
  co_return co_await std::move(reading);
}

namespace {

RunnerWorkspaces::SavedClient savedClient(accounts::SignInResult<std::optional<api::APIClient>> taken) {
  // An error becomes its text, while a reading that succeeded without finding a client stays a
  // success holding none.
  if (!taken) return std::unexpected(taken.error().text());
  return std::move(*taken);
}

}  // namespace

QCoro::Task<RunnerWorkspaces::SavedClient> ModelRunnerWorkspaces::defaultClient() {
  auto taking = model_.defaultClient();
  co_return savedClient(co_await std::move(taking));
}

QCoro::Task<RunnerWorkspaces::SavedClient> ModelRunnerWorkspaces::client(QString workspaceId) {
  auto taking = model_.client(std::move(workspaceId));
  co_return savedClient(co_await std::move(taking));
}

QCoro::Task<std::expected<cli::Environment, QString>> ModelRunnerWorkspaces::environment(QStringList arguments) {
  // Held in a local so the sign-ins read and the address handed to the child belong to the same
  // server.
  const QUrl server = model_.serverURL();
  auto reading = cli::CommandHandoff::environment(model_.keyring(), server, base_(), server.toString(QUrl::FullyEncoded),
                                                  std::move(arguments));
  accounts::SignInResult<cli::Environment> environment = co_await std::move(reading);
  if (!environment) co_return std::unexpected(environment.error().text());
  co_return std::move(*environment);
}

}  // namespace velmora::kit::runner
