/*
 * Reads the token stored under the command-line service and can adopt it as a sign-in of this app.
 * Adopting first asks whose token it is, then saves it and settles the default in one call on the
 * worker's directory. A failure in either step is returned as the adoption's failure; a token
 * without an owner gives an empty result and saves nothing.
 */
#include "kit/accounts/cli_sign_in_adoption.hpp"

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/keyring_worker.hpp"

namespace velmora::kit::accounts::CLISignInAdoption {
namespace {

// Saves the sign-in, then decides the default unless the user chose one. An app signed out
// altogether takes it as its active sign-in too: the window has nothing else to show.
std::expected<Adoption, KeychainError> store(const QString& token, WorkspaceDirectory& directory,
                                             const SavedWorkspace& workspace, bool activate) {
  const ActiveSignIn active = directory.activeSignIn();
  // An active sign-in that can't be read still counts as one, so it is not replaced unless the
  // caller asked to activate.
  const bool signedOut = !active.token && !active.unreadable;
  if (auto saved = directory.save(token, workspace, activate || signedOut); !saved) return std::unexpected(saved.error());
  // The save has succeeded by now, so the default never points at a workspace that failed to save.
  // A default that was not chosen gives way to the new one.
  const bool keepDefault = directory.defaultId().has_value() && directory.defaultWasChosen();
  if (!keepDefault) directory.setDefaultId(workspace.id);
  return Adoption{workspace, !keepDefault};
}

}  // namespace

QCoro::Task<TokenResult<std::optional<QString>>> read(KeyringWorker& worker, QUrl server) {
  auto reading = worker.run([server = std::move(server)](KeyringWorker::Place& place) {
    return place.store(QString::fromLatin1(KeychainTokenStore::cliService), KeychainTokenStore::account(server))->read();
  });
  co_return co_await std::move(reading);
}

QCoro::Task<AdoptionResult> adopt(KeyringWorker& worker, QUrl server, QString token, bool activate, WhoAmI whoAmI) {
  auto asked = whoAmI(token);
  api::Result<std::optional<SavedWorkspace>> owner = co_await std::move(asked);
  if (!owner) co_return std::unexpected(AdoptionFailure(std::move(owner.error())));
  if (!*owner) co_return std::optional<Adoption>();
  const SavedWorkspace workspace = **owner;
  // The lambda holds its own copies of the token and workspace, as it is run by the worker.
  auto saving = worker.withDirectory(std::move(server), [token, workspace, activate](WorkspaceDirectory& directory) {
    return store(token, directory, workspace, activate);
  });
  std::expected<Adoption, KeychainError> stored = co_await std::move(saving);
  if (!stored) co_return std::unexpected(AdoptionFailure(std::move(stored.error())));
  co_return std::optional<Adoption>(std::move(*stored));
}

}  // namespace velmora::kit::accounts::CLISignInAdoption
