#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>

#include "kit/accounts/token_store.hpp"
#include "kit/accounts/workspace_directory.hpp"
#include "kit/async/handoff.hpp"

class QSettings;

// The one road to the keyring and the saved sign-ins. The keyring blocks, and QSettings
// and WorkspaceDirectory objects belong to one thread, so every such job runs on one
// serial worker thread, in the order posted, with a QSettings of its own opened on the
// settings file there; only plain values travel back to the caller's thread.
//
//   auto saving = worker.withDirectory(server, [token, workspace](accounts::WorkspaceDirectory& d) {
//     return d.save(token, workspace, true);   // captures by copy, never a model's `this`
//   });
//   const auto saved = co_await std::move(saving);
//   if (!alive) co_return;
//
// A job that reads after an earlier job's write sees it: they run in order. The worker
// outlives every caller (the app makes it before its models); a caller touches it only
// until its first suspension.
//
// Its end never waits long on the keyring, which may never answer (a hung daemon, an unlock
// prompt whose prompter went away). The destructor gives the jobs posted so far a moment to
// run as usual; past that it stops the keyring: the call running is given up within a
// fraction of a second and every later one fails at once as stopped (a failure, never "no
// token"), so the remaining jobs run through quickly and the thread is joined. What a
// given-up call leaves running holds nothing of the worker's, the app's or the GUI thread's
// (the keyring library's bounds), so nothing outlives what it uses.
namespace velmora::kit::accounts {

class KeyringWorker {
 public:
  // A token store of (service, account).
  using Stores = std::function<std::unique_ptr<TokenStore>(const QString& service, const QString& account)>;

  // What a job finds on the worker, made there for it alone.
  class Place {
   public:
    QSettings& settings() { return settings_; }
    std::unique_ptr<TokenStore> store(const QString& service, const QString& account) const;
    // The app's sign-ins on `server`, over the app's keyring service (and the program's own item).
    WorkspaceDirectory directory(const QUrl& server);

   private:
    friend class KeyringWorker;
    Place(QSettings& settings, const Stores& stores) : settings_(settings), stores_(stores) {}
    QSettings& settings_;
    const Stores& stores_;
  };

  // Over the user's keyring, its calls stopped when the worker ends.
  explicit KeyringWorker(QString settingsPath);
  // Over the given stores (tests, a run on canned answers).
  KeyringWorker(QString settingsPath, Stores stores);
  // Runs every job posted so far (a save is never lost), then ends the thread; a keyring that
  // has not let the jobs through within a moment is stopped (above).
  ~KeyringWorker();
  KeyringWorker(const KeyringWorker&) = delete;
  KeyringWorker& operator=(const KeyringWorker&) = delete;

  const QString& settingsPath() const;

  // `job(Place&)` on the worker; its value comes back on the calling thread.
  template <class Job, class R = std::invoke_result_t<Job&, Place&>>
  QCoro::Task<R> run(Job job);
  // `job(WorkspaceDirectory&)` with a directory for `server`, made on the worker.
  template <class Job, class R = std::invoke_result_t<Job&, WorkspaceDirectory&>>
  QCoro::Task<R> withDirectory(QUrl server, Job job);

 private:
  // `keyringStopped` is set when the end stops the keyring; `stores` ask it.
  KeyringWorker(QString settingsPath, Stores stores, std::shared_ptr<std::atomic<bool>> keyringStopped);
  // Ends when the job has run and its QSettings has been written out.
  QFuture<void> post(std::function<void(Place&)> job);

  struct Queue;
  std::unique_ptr<Queue> queue_;
  std::thread thread_;
};

template <class Job, class R>
QCoro::Task<R> KeyringWorker::run(Job job) {
  auto handoff = std::make_shared<async::Handoff<R>>();
  QFuture<void> done = post([job = std::move(job), handoff](Place& place) mutable {
    if constexpr (std::is_void_v<R>) {
      job(place);
      handoff->put();
    } else {
      handoff->put(job(place));
    }
  });
  co_await done;
  co_return handoff->take();
}

template <class Job, class R>
QCoro::Task<R> KeyringWorker::withDirectory(QUrl server, Job job) {
  return run([server = std::move(server), job = std::move(job)](Place& place) mutable -> R {
    WorkspaceDirectory directory = place.directory(server);
    return job(directory);
  });
}

}  // namespace velmora::kit::accounts
