#pragma once

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <optional>
#include <variant>

#include "kit/accounts/saved_workspace.hpp"
#include "kit/accounts/token_store.hpp"
#include "kit/api/failure.hpp"

// Takes over the command-line program's own sign-in once the server has confirmed whose it is.
namespace velmora::kit::accounts {
class KeyringWorker;
}  // namespace velmora::kit::accounts

namespace velmora::kit::accounts::CLISignInAdoption {

struct Adoption {
  SavedWorkspace workspace;
  bool becameDefault = false;
  bool operator==(const Adoption&) const = default;
};

using AdoptionFailure = std::variant<api::Failure, KeychainError>;
using AdoptionResult = std::expected<std::optional<Adoption>, AdoptionFailure>;
// The workspace a token belongs to, or none; asked of the server.
using WhoAmI = std::function<QCoro::Task<api::Result<std::optional<SavedWorkspace>>>(QString token)>;

// The program's own sign-in on `server` (its keyring item), read on the keyring worker.
QCoro::Task<TokenResult<std::optional<QString>>> read(KeyringWorker& worker, QUrl server);

// Nothing is stored before the server confirmed the token. The sign-in is saved and the
// default decided in one job on the keyring worker, for the directory of `server`; it is made
// active when `activate` asks, or when the app has no active sign-in at all. A
// caller that may go first passes a `whoAmI` its lifetime cancels.
QCoro::Task<AdoptionResult> adopt(KeyringWorker& worker, QUrl server, QString token, bool activate, WhoAmI whoAmI);

}  // namespace velmora::kit::accounts::CLISignInAdoption
