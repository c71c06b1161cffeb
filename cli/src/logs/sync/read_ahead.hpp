#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "concurrency/pool.hpp"
#include "error.hpp"
#include "logs/discovery/listed.hpp"
#include "logs/reader/reader.hpp"
#include "logs/sync/stamp.hpp"

namespace velmora::logs {

// Session files waiting to be handled in list order, the files after the first already being
// read on worker threads, so that one long session does not hold up the rest. Memory stays
// bounded whatever the corpus: reading a session takes memory in proportion to its file, a
// read session that goes up at most that of a capped one, one that does not little beyond its
// report row, and the files read ahead are charged so.
class ReadAhead {
 public:
  // What the sessions read ahead may take at once.
  static constexpr std::uint64_t kAheadBytes = 256ull << 20;
  // What one read session that goes up takes at most: a record cut to the upload cap, and its body.
  static constexpr std::uint64_t kReadSessionBytes = 4ull << 20;

  class Charge;

  using Read = Result<Reader::Outcome>;
  // Reads one file; called on the worker threads, so it must be safe to call from several.
  using ReadFile = std::function<Read(const ListedFile&)>;

  struct Pending {
    ListedFile file;
    std::optional<FileStamp> stamp;  // taken before the file is read
    std::string key;                 // the canonical path, the file's ledger key
    std::optional<std::future<Read>> read;
    std::shared_ptr<Charge> charge;  // of a file read early: what it counts against kAheadBytes
  };

  // With one worker nothing runs ahead: each file is read when it is handled.
  ReadAhead(ReadFile read, std::size_t workers);

  // Whether the first queued file must be handled before another is queued, one that would
  // be read early with `size` bytes: the window is full, or reading it would take the charge
  // of the files read ahead over kAheadBytes. An empty queue takes any file.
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
  // A file read early is charged its size while it is read, then what its session holds,
  // until it is taken; one taken while it is still read, until its read ends.
  std::atomic<std::uint64_t> charged_bytes_ = 0;
  concurrency::WorkerPool pool_;  // last, so its threads stop before the rest goes
};

}  // namespace velmora::logs
