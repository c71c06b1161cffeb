#include "kit/accounts/cli_sign_in_adoption.hpp"

#include "kit/accounts/keyring_worker.hpp"

namespace velmora::kit::accounts::CLISignInAdoption {
namespace {

// Saves the sign-in, then decides the default unless the user chose one.
std::expected<Adoption, KeychainError> store(const QString& token, WorkspaceDirectory& directory,
                                             const SavedWorkspace& workspace, bool activate) {
  if (auto saved = directory.save(token, workspace, activate); !saved) return std::unexpected(saved.error());
  const bool keepDefault = directory.defaultId().has_value() && directory.defaultWasChosen();
  if (!keepDefault) directory.setDefaultId(workspace.id);
  return Adoption{workspace, !keepDefault};
}

}  // namespace

QCoro::Task<AdoptionResult> adopt(KeyringWorker& worker, QUrl server, QString token, bool activate, WhoAmI whoAmI) {
  auto asked = whoAmI(token);
  api::Result<std::optional<SavedWorkspace>> owner = co_await std::move(asked);
  if (!owner) co_return std::unexpected(AdoptionFailure(std::move(owner.error())));
  if (!*owner) co_return std::optional<Adoption>();
  const SavedWorkspace workspace = **owner;
  auto saving = worker.withDirectory(std::move(server), [token, workspace, activate](WorkspaceDirectory& directory) {
    return store(token, directory, workspace, activate);
  });
  std::expected<Adoption, KeychainError> stored = co_await std::move(saving);
  if (!stored) co_return std::unexpected(AdoptionFailure(std::move(stored.error())));
  co_return std::optional<Adoption>(std::move(*stored));
}

}  // namespace velmora::kit::accounts::CLISignInAdoption
