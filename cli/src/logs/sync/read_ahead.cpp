#include "logs/sync/read_ahead.hpp"

#include <utility>

namespace velmora::logs {

// Two sessions per worker keep every worker busy while the main thread uploads one.
ReadAhead::ReadAhead(const Reader& reader, std::size_t workers)
    : reader_(reader), window_(workers > 1 ? 2 * workers : 0), pool_(workers) {}

void ReadAhead::add(ListedFile file, std::optional<FileStamp> stamp, std::string key, bool read_early) {
  Pending pending{std::move(file), stamp, std::move(key), std::nullopt};
  if (read_early) pending.read = pool_.submit([this, listed = pending.file] { return read(listed); });
  pending_.push_back(std::move(pending));
}

ReadAhead::Pending ReadAhead::next() {
  Pending first = std::move(pending_.front());
  pending_.pop_front();
  return first;
}

ReadAhead::Read ReadAhead::read(const ListedFile& file) {
  return reader_.read(repos_, file.agent, file.path, file.colony);
}

}  // namespace velmora::logs
