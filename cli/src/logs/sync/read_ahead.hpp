#pragma once

#include <cstddef>
#include <deque>
#include <future>
#include <optional>
#include <string>

#include "concurrency/pool.hpp"
#include "error.hpp"
#include "logs/discovery/listed.hpp"
#include "logs/reader/reader.hpp"
#include "logs/route/repo.hpp"
#include "logs/sync/stamp.hpp"

namespace velmora::logs {

// Session files waiting to be handled in list order, the next few already being read on
// worker threads. Holds at most a small window of read sessions, whatever the corpus.
class ReadAhead {
 public:
  using Read = Result<Reader::Outcome>;

  struct Pending {
    ListedFile file;
    std::optional<FileStamp> stamp;  // taken before the file is read
    std::string key;                 // the canonical path, the file's ledger key
    std::optional<std::future<Read>> read;
  };

  // With one worker nothing runs ahead: each file is read when it is handled.
  ReadAhead(const Reader& reader, std::size_t workers);

  // Queues a file; with `read_early` its reading starts now, otherwise the handler reads it
  // (with `read`) should it still need to once its turn comes.
  void add(ListedFile file, std::optional<FileStamp> stamp, std::string key, bool read_early);
  // More files queued than the window holds: the first should be handled now.
  bool full() const { return pending_.size() > window_; }
  bool empty() const { return pending_.empty(); }
  // The first queued file, taken out of the queue.
  Pending next();

  Read read(const ListedFile& file);

 private:
  const Reader& reader_;
  const std::size_t window_;
  route::Repos repos_;  // shared by the workers; it locks itself
  std::deque<Pending> pending_;
  concurrency::WorkerPool pool_;  // last, so its threads stop before the rest goes
};

}  // namespace velmora::logs
