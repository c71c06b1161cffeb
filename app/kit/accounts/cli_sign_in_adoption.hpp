#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>
#include <optional>
#include <variant>

#include "kit/accounts/saved_workspace.hpp"
#include "kit/accounts/workspace_directory.hpp"
#include "kit/api/failure.hpp"

// Takes over the command-line program's own sign-in once the server has confirmed whose it is.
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

// Nothing is stored before the server confirmed the token. The keyring is written off
// the calling thread; the directory must outlive the call.
QCoro::Task<AdoptionResult> adopt(QString token, WorkspaceDirectory& directory, bool activate, WhoAmI whoAmI);

}  // namespace velmora::kit::accounts::CLISignInAdoption
