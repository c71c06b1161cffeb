/*
 * Takes an exclusive flock on a file in the given folder and hands the open descriptor to the
 * returned SyncLock. The lock belongs to that open file, not to the file's existence, so a lock
 * file left on disk blocks nobody. The kernel releases it when the process ends, however it ends.
 */
#include "logs/sync/sync_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "fs/path_text.hpp"

namespace velmora::logs {
namespace {

constexpr char kLockName[] = "logs-sync.lock";

std::unexpected<CliError> cannot_lock(const std::filesystem::path& path, std::string_view why) {
  return err(fmt::format("could not lock {}: {}", fs::path_text(path), why));
}

}  // namespace

Result<SyncLock> SyncLock::take(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return err(fmt::format("could not create {}: {}", fs::path_text(folder), ec.message()));
  const std::filesystem::path path = folder / kLockName;
  // Not through a link, and never a FIFO or device: only a regular file of ours is locked.
  proc::UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (!file) return cannot_lock(path, std::strerror(errno));
  // Checks the opened descriptor rather than the path, so the file examined is the one locked
  // below.
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return cannot_lock(path, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return cannot_lock(path, "not a regular file");
  int locked = -1;
  // LOCK_NB makes a held lock fail at once instead of waiting; only an interrupted call is
  // repeated.
  do {
    locked = ::flock(file.get(), LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return SyncLock(std::move(file));
  // Another holder gets its own busy error, apart from real locking failures.
  if (errno == EWOULDBLOCK) {
    return std::unexpected(CliError::busy(
        "another sync is running — let it finish, then run `velmora logs sync` again"));
  }
  return cannot_lock(path, std::strerror(errno));
}

}  // namespace velmora::logs
