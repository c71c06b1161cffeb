/*
 * Runs posted jobs one after another on a single thread. `post` queues a job with its promise, and
 * `serve` takes it, opens the settings file, runs it, writes the settings out and only then
 * finishes the promise the caller waits on. The destructor marks the end, lets the queue drain and
 * joins the thread.
 */
#include "kit/accounts/keyring_worker.hpp"

#include <QPromise>
#include <QSettings>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/log.hpp"

namespace velmora::kit::accounts {
namespace {

// How long the end lets the jobs posted so far run as usual before it stops the keyring.
constexpr auto kUnhurriedEnd = std::chrono::seconds(1);

// Keyring items, each call given up once `stopped` is set.
KeyringWorker::Stores keyringStores(std::shared_ptr<const std::atomic<bool>> stopped) {
  // The flag is shared, not borrowed, so a stop function still held by a keyring call can read it
  // after the worker is gone.
  return [stopped = std::move(stopped)](const QString& service, const QString& account) -> std::unique_ptr<TokenStore> {
    return std::make_unique<KeychainTokenStore>(service, account,
                                                velmora_keyring::Bounds{.stop = [stopped] { return stopped->load(); }});
  };
}

}  // namespace

struct KeyringWorker::Queue {
  struct Item {
    std::function<void(Place&)> job;
    QPromise<void> done;
  };

  Queue(QString path, Stores made, std::shared_ptr<std::atomic<bool>> stop)
      : settingsPath(std::move(path)), stores(std::move(made)), keyringStopped(std::move(stop)) {}

  const QString settingsPath;
  const Stores stores;
  const std::shared_ptr<std::atomic<bool>> keyringStopped;
  // Guards `items`, `ending` and `ended`. The one condition variable wakes the thread for work and
  // the destructor for the end.
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Item> items;
  bool ending = false;
  bool ended = false;  // the thread has run its last job

  void serve() {
    for (;;) {
      Item item;
      {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return ending || !items.empty(); });
        // Tests the queue, not `ending`, so jobs still waiting are run first. After the wait, an
        // empty queue means the end was asked for.
        if (items.empty()) {
          ended = true;
          changed.notify_all();
          return;
        }
        // Moved out so that the job runs without the lock and others can post meanwhile.
        item = std::move(items.front());
        items.pop_front();
      }
      {
        QSettings settings(settingsPath, QSettings::IniFormat);
        Place place(settings, stores);
        item.job(place);
        item.job = nullptr;  // what it captured goes here, before the caller resumes
        // Written out before the promise finishes, so a resumed caller finds the job's changes in
        // the file. A failed write is only logged; the future finishes all the same.
        settings.sync();
        if (settings.status() != QSettings::NoError) {
          qCWarning(lcAccounts, "the settings file %s could not be written", qPrintable(settingsPath));
        }
      }
      item.done.finish();
    }
  }
};

std::unique_ptr<TokenStore> KeyringWorker::Place::store(const QString& service, const QString& account) const {
  return stores_(service, account);
}

WorkspaceDirectory KeyringWorker::Place::directory(const QUrl& server) {
  // Points at the queue's own stores and not at this Place, which lasts for one job only.
  const auto of = [stores = &stores_](const char* service) {
    return [stores, service](const QString& account) { return (*stores)(QString::fromLatin1(service), account); };
  };
  return WorkspaceDirectory(server, settings_, of(KeychainTokenStore::appService), of(KeychainTokenStore::cliService));
}

// Without stores of its own, the worker reads the user's keyring.
KeyringWorker::KeyringWorker(QString settingsPath, Stores stores, std::shared_ptr<std::atomic<bool>> keyringStopped)
    : queue_(std::make_unique<Queue>(std::move(settingsPath),
                                     stores ? std::move(stores) : keyringStores(keyringStopped), keyringStopped)),
      thread_([queue = queue_.get()] { queue->serve(); }) {}

// Stores passed in are not given the stop flag, so the destructor waits for them however long they
// take.
KeyringWorker::KeyringWorker(QString settingsPath, Stores stores)
    : KeyringWorker(std::move(settingsPath), std::move(stores), std::make_shared<std::atomic<bool>>(false)) {}

KeyringWorker::KeyringWorker(QString settingsPath)
    : KeyringWorker(std::move(settingsPath), nullptr, std::make_shared<std::atomic<bool>>(false)) {}

KeyringWorker::~KeyringWorker() {
  std::unique_lock guard(queue_->lock);
  queue_->ending = true;
  queue_->changed.notify_all();
  // The wait releases the lock, which lets the thread go on taking jobs.
  if (!queue_->changed.wait_for(guard, kUnhurriedEnd, [this] { return queue_->ended; })) {
    queue_->keyringStopped->store(true);
  }
  // The thread needs the lock to take its remaining jobs and set `ended`; joining while holding it
  // would never return.
  guard.unlock();
  thread_.join();
}

const QString& KeyringWorker::settingsPath() const { return queue_->settingsPath; }

QFuture<void> KeyringWorker::post(std::function<void(Place&)> job) {
  QPromise<void> done;
  done.start();
  // Taken before the promise moves into the queue, which leaves `done` empty.
  QFuture<void> future = done.future();
  {
    const std::lock_guard guard(queue_->lock);
    queue_->items.push_back(Queue::Item{std::move(job), std::move(done)});
  }
  queue_->changed.notify_all();
  return future;
}

}  // namespace velmora::kit::accounts
