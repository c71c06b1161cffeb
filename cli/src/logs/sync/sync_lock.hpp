#pragma once

#include <filesystem>

#include <velmora_proc/unique_fd.hpp>

#include "error.hpp"

namespace velmora::logs {

// One `logs sync` at a time per ledger: an exclusive lock on `logs-sync.lock` in the
// configuration folder, beside the ledger, held for the whole run. Two runs side by side
// would each send every session and each write the ledger whole from its own memory. The
// lock goes with the process however it ends, and no program the run starts inherits it.
class SyncLock {
 public:
  // Takes the lock in `folder` (made when missing) without waiting: a Busy error when
  // another run holds it, an Other error when it cannot be taken.
  static Result<SyncLock> take(const std::filesystem::path& folder);

 private:
  explicit SyncLock(proc::UniqueFd file) : file_(std::move(file)) {}
  proc::UniqueFd file_;
};

}  // namespace velmora::logs
