#pragma once

#include <QTemporaryDir>

#include <memory>

#include "kit/accounts/keyring_worker.hpp"

// The sign-ins of a run on canned answers: a settings file in a fresh temporary folder and
// tokens kept in this process only, so that such a run never reads or changes the user's
// own sign-ins, in the settings file or in the keyring.
namespace velmora::kit::accounts {

class CannedKeyring {
 public:
  CannedKeyring();
  CannedKeyring(const CannedKeyring&) = delete;
  CannedKeyring& operator=(const CannedKeyring&) = delete;

  KeyringWorker& worker() { return *worker_; }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<KeyringWorker> worker_;  // goes before the folder it writes in
};

}  // namespace velmora::kit::accounts
