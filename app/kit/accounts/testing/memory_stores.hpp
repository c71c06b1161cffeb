#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/token_store.hpp"
#include "kit/accounts/workspace_directory.hpp"

namespace velmora::kit::testing {

// Token stores per account in memory, with accounts that can be made to fail. Not locked:
// one thread at a time (the keyring worker's jobs are ordered with their callers).
class MemoryStores {
 public:
  // Accounts of the app's own service.
  accounts::WorkspaceDirectory::TokenStoreFactory factory();
  // Any service: the app's accounts as above, another service's as "<service> <account>".
  accounts::KeyringWorker::Stores keyring();

  std::map<QString, std::optional<QString>> tokens;  // account → token
  std::set<QString> failingReads;
  // How a failing read fails; Failed when not named.
  std::map<QString, accounts::KeychainError::Kind> readFailureKinds;
  std::set<QString> failingWrites;
  std::set<QString> failingRemoves;
  // What a failing remove says.
  QString removeFailure = QStringLiteral("refused");
  // Called on the writing thread before each write: a keyring slow to answer (an unlock prompt).
  std::function<void(const QString& account)> beforeWrite;
};

}  // namespace velmora::kit::testing
