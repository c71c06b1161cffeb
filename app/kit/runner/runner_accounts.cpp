/*
 * Answers the job runner's questions about sign-ins by handing a directory lookup to the keyring
 * worker and awaiting its result. Each method reads the server address first and suspends last;
 * the two client methods then wrap the token in an APIClient that sends through the shared
 * transport. The child's environment is left to CommandHandoff, which gets the same worker.
 */
#include "kit/runner/runner_accounts.hpp"

#include "kit/accounts/keyring_worker.hpp"
#include "kit/cli/command_handoff.hpp"

namespace velmora::kit::runner {

// An empty `base` is replaced here, so environment() can call base_() unchecked; calling an empty
// std::function throws.
RunnerAccounts::RunnerAccounts(accounts::KeyringWorker& worker, ServerURL serverURL,
                               std::shared_ptr<api::HTTPTransport> transport, BaseEnvironment base)
    : worker_(worker),
      serverURL_(std::move(serverURL)),
      transport_(std::move(transport)),
      base_(base ? std::move(base) : BaseEnvironment(&cli::CLIEnvironment::current)) {}

QCoro::Task<std::optional<QString>> RunnerAccounts::defaultId() {
  auto reading = worker_.withDirectory(serverURL_(), [](accounts::WorkspaceDirectory& d) { return d.defaultId(); });
  co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> RunnerAccounts::defaultToken() {
  auto reading = worker_.withDirectory(serverURL_(), [](accounts::WorkspaceDirectory& d) { return d.defaultToken(); });
  co_return co_await std::move(reading);
}

// Each call touches this object only before its wait: what the frame needs afterwards is
// copied first. The client is made on this thread from the token the worker read.
QCoro::Task<std::optional<api::APIClient>> RunnerAccounts::defaultClient() {
  const QUrl server = serverURL_();
  auto transport = transport_;
  auto reading = worker_.withDirectory(server, [](accounts::WorkspaceDirectory& d) { return d.defaultToken(); });
  std::optional<QString> token = co_await std::move(reading);
  // An empty token counts as no sign-in, so the caller gets no client instead of one without a
  // usable token.
  if (!token || token->isEmpty()) co_return std::nullopt;
  co_return api::APIClient(server, std::move(token), std::move(transport));
}

QCoro::Task<std::optional<api::APIClient>> RunnerAccounts::client(QString workspaceId) {
  const QUrl server = serverURL_();
  auto transport = transport_;
  // The id moves into the lambda, so the lookup owns its text while it runs on the worker.
  auto reading = worker_.withDirectory(
      server, [id = std::move(workspaceId)](accounts::WorkspaceDirectory& d) { return d.token(id); });
  std::optional<QString> token = co_await std::move(reading);
  if (!token || token->isEmpty()) co_return std::nullopt;
  co_return api::APIClient(server, std::move(token), std::move(transport));
}

QCoro::Task<cli::Environment> RunnerAccounts::environment(QStringList arguments) {
  const QUrl server = serverURL_();
  // The address goes in twice, as a QUrl and as percent-encoded text, where a space in the path
  // reads %20.
  auto reading = cli::CommandHandoff::environment(worker_, server, base_(),
                                                  server.toString(QUrl::FullyEncoded), std::move(arguments));
  co_return co_await std::move(reading);
}

}  // namespace velmora::kit::runner
