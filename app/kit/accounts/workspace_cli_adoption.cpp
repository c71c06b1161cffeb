// Taking over the command-line program's own sign-in as one of the app's saved sign-ins:
// after the program signed in from the menu, once per server, and when the user asks.
#include "kit/accounts/cli_sign_in_adoption.hpp"
#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/log.hpp"
#include "kit/accounts/sign_in_block.hpp"
#include "kit/accounts/workspace_host.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/records/me.hpp"

namespace velmora::kit::accounts {
namespace {

// The program's item, or our copy of it, stayed out of reach: locked, no keyring, or a failure.
WorkspaceModel::CLIAdoption keyringOutcome(const KeychainError& error) {
  qCWarning(lcAccounts, "the keyring failed while taking over the CLI's sign-in (%s)", qPrintable(error.message));
  switch (error.kind) {
    case KeychainError::Kind::Locked:
      return WorkspaceModel::CLIAdoption::KeyringLocked;
    case KeychainError::Kind::Unavailable:
      return WorkspaceModel::CLIAdoption::KeyringUnavailable;
    case KeychainError::Kind::Failed:
      break;
  }
  return WorkspaceModel::CLIAdoption::KeyringFailed;
}

}  // namespace

QCoro::Task<WorkspaceModel::CLIAdoption> WorkspaceModel::adoptCLISignIn(bool activate) {
  if (cannedMode()) co_return CLIAdoption::NoCLISignIn;
  const async::Alive alive = lifetime_.alive();
  const QUrl server = host_.serverURL();
  auto reading = CLISignInAdoption::read(worker_, server);
  const TokenResult<std::optional<QString>> read = co_await std::move(reading);
  if (!alive) co_return CLIAdoption::NotConfirmed;
  if (!read) co_return keyringOutcome(read.error());
  if (!*read) co_return CLIAdoption::NoCLISignIn;
  if (SignInBlock::ofLength(**read)) co_return CLIAdoption::TooLong;

  const auto transport = options_.network;
  const async::CancelToken cancel = lifetime_.token();
  CLISignInAdoption::WhoAmI whoAmI = [server, transport, cancel](QString token)
      -> QCoro::Task<api::Result<std::optional<SavedWorkspace>>> {
    const api::APIClient identity(server, std::move(token), transport);
    auto asking = identity.me(cancel);
    api::Result<api::Me> me = co_await std::move(asking);
    if (!me) co_return std::unexpected(std::move(me.error()));
    co_return std::optional<SavedWorkspace>(SavedWorkspace{me->workspace.id, me->workspace.name});
  };
  auto adopting = CLISignInAdoption::adopt(worker_, server, **read, activate, std::move(whoAmI));
  const CLISignInAdoption::AdoptionResult adoption = co_await std::move(adopting);
  if (!alive) co_return CLIAdoption::NotConfirmed;
  auto reloading = reloadTask();
  co_await std::move(reloading);
  if (!alive) co_return CLIAdoption::NotConfirmed;
  if (!adoption) {
    if (const auto* keyring = std::get_if<KeychainError>(&adoption.error())) co_return keyringOutcome(*keyring);
    co_return CLIAdoption::NotConfirmed;
  }
  if (!*adoption) co_return CLIAdoption::NotConfirmed;
  if ((*adoption)->becameDefault) {
    auto recording = host_.recordDefaultWorkspace((*adoption)->workspace.id);
    co_await std::move(recording);
  }
  co_return CLIAdoption::Adopted;
}

QCoro::Task<> WorkspaceModel::migrateCLISignInIfNeeded() {
  if (cannedMode()) co_return;
  const async::Alive alive = lifetime_.alive();
  const QUrl server = host_.serverURL();
  // A default chosen already settles it: nothing is read from the program.
  auto checking = worker_.withDirectory(server, [](WorkspaceDirectory& d) {
    if (d.cliSignInChecked()) return true;
    if (!d.defaultId()) return false;
    d.setCliSignInChecked(true);
    return true;
  });
  const bool settled = co_await std::move(checking);
  if (!alive || settled) co_return;
  auto adopting = adoptCLISignIn(false);
  const CLIAdoption adoption = co_await std::move(adopting);
  // Settled only by what was found: a sign-in taken over, or none. A keyring kept locked (at a
  // login without its password, say) or out of reach, the server's silence and a token too
  // long to use leave it to the next start, or to the keyring's unlock.
  if (!alive || (adoption != CLIAdoption::Adopted && adoption != CLIAdoption::NoCLISignIn)) co_return;
  // The server of the start, even when the address changed during the wait.
  auto marking = worker_.withDirectory(server, [](WorkspaceDirectory& d) { d.setCliSignInChecked(true); });
  co_await std::move(marking);
}

namespace {

// What to tell the user of an adoption that did not take the program's sign-in over.
std::optional<QString> adoptionProblem(WorkspaceModel::CLIAdoption adoption, const QUrl& server) {
  using CLIAdoption = WorkspaceModel::CLIAdoption;
  const auto keyring = [](KeychainError::Kind kind) { return SignInBlock::of({kind, {}}, true).text(); };
  switch (adoption) {
    case CLIAdoption::Adopted:
      break;
    case CLIAdoption::NoCLISignIn:
      return QStringLiteral("The CLI has no sign-in saved for ") + KeychainTokenStore::account(server) +
             QStringLiteral(". Run `velmora login`, or sign in here.");
    case CLIAdoption::KeyringLocked:
      return keyring(KeychainError::Kind::Locked);
    case CLIAdoption::KeyringUnavailable:
      return keyring(KeychainError::Kind::Unavailable);
    case CLIAdoption::KeyringFailed:
      return keyring(KeychainError::Kind::Failed);
    case CLIAdoption::NotConfirmed:
      return QStringLiteral("Could not confirm the CLI's sign-in with the server. Try again.");
    case CLIAdoption::TooLong:
      return SignInBlock::tooLong(true).text();
  }
  return std::nullopt;
}

}  // namespace

QCoro::Task<> WorkspaceModel::importCLISignInTask() {
  const async::Alive alive = lifetime_.alive();
  auto adopting = adoptCLISignIn(true);
  const CLIAdoption adoption = co_await std::move(adopting);
  if (!alive) co_return;
  if (const auto problem = adoptionProblem(adoption, host_.serverURL())) {
    setSignIn(SignIn::failed(*problem));
    co_return;
  }
  setIdentity(std::nullopt);
  setSignIn(SignIn::idle());
}

// The user signed in from the menu and expects to sync: a sign-in the app cannot use is said
// there, not left to a sync that would hold every session as if nobody had signed in.
QCoro::Task<> WorkspaceModel::adoptMenuSignIn() {
  const async::Alive alive = lifetime_.alive();
  auto adopting = adoptCLISignIn(false);
  const CLIAdoption adoption = co_await std::move(adopting);
  if (!alive) co_return;
  if (const auto problem = adoptionProblem(adoption, host_.serverURL())) host_.cliSignInNotTaken(*problem);
}

}  // namespace velmora::kit::accounts
