#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "concurrency/pool.hpp"
#include "error.hpp"
#include "logs/discovery/listed.hpp"
#include "logs/reader/reader.hpp"
#include "logs/sync/stamp.hpp"

namespace velmora::logs {

// Session files waiting to be handled in list order, the next few already being read on
// worker threads. Holds at most a small window of sessions, and has at most a fixed number of
// transcript bytes being read at once (reading a session takes memory in proportion to its
// file), so memory stays bounded whatever the corpus.
class ReadAhead {
 public:
  static constexpr std::uint64_t kReadingBytes = 384ull << 20;
  using Read = Result<Reader::Outcome>;
  // Reads one file; called on the worker threads, so it must be safe to call from several.
  using ReadFile = std::function<Read(const ListedFile&)>;

  struct Pending {
    ListedFile file;
    std::optional<FileStamp> stamp;  // taken before the file is read
    std::string key;                 // the canonical path, the file's ledger key
    std::optional<std::future<Read>> read;
  };

  // With one worker nothing runs ahead: each file is read when it is handled.
  ReadAhead(ReadFile read, std::size_t workers);

  // Whether the first queued file must be handled before another is queued, one that would
  // be read early with `size` bytes: the window is full, or its read would take the bytes
  // being read over the limit. An empty queue takes any file.
  bool must_wait(std::uint64_t size) const;
  // Queues a file; with `read_early` its reading starts now, otherwise the handler reads it
  // (with `read`) should it still need to once its turn comes.
  void add(ListedFile file, std::optional<FileStamp> stamp, std::string key, bool read_early);
  bool empty() const { return pending_.empty(); }
  // The first queued file, taken out of the queue.
  Pending next();

  Read read(const ListedFile& file) const { return read_(file); }

 private:
  const ReadFile read_;
  const std::size_t window_;
  std::deque<Pending> pending_;
  std::atomic<std::uint64_t> reading_bytes_ = 0;  // the sizes of the files read early, until read
  concurrency::WorkerPool pool_;  // last, so its threads stop before the rest goes
};

}  // namespace velmora::logs
