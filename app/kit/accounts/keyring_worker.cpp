#include "kit/accounts/keyring_worker.hpp"

#include <QPromise>
#include <QSettings>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/log.hpp"

namespace velmora::kit::accounts {

struct KeyringWorker::Queue {
  struct Item {
    std::function<void(Place&)> job;
    QPromise<void> done;
  };

  Queue(QString path, Stores made) : settingsPath(std::move(path)), stores(std::move(made)) {}

  const QString settingsPath;
  const Stores stores;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Item> items;
  bool ending = false;

  void serve() {
    for (;;) {
      Item item;
      {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return ending || !items.empty(); });
        if (items.empty()) return;
        item = std::move(items.front());
        items.pop_front();
      }
      {
        QSettings settings(settingsPath, QSettings::IniFormat);
        Place place(settings, stores);
        item.job(place);
        item.job = nullptr;  // what it captured goes here, before the caller resumes
        settings.sync();
        if (settings.status() != QSettings::NoError) {
          qCWarning(lcAccounts, "the settings file %s could not be written", qPrintable(settingsPath));
        }
      }
      item.done.finish();
    }
  }
};

KeyringWorker::Stores KeyringWorker::keyringStores() {
  return [](const QString& service, const QString& account) -> std::unique_ptr<TokenStore> {
    return std::make_unique<KeychainTokenStore>(service, account);
  };
}

std::unique_ptr<TokenStore> KeyringWorker::Place::store(const QString& service, const QString& account) const {
  return stores_(service, account);
}

WorkspaceDirectory KeyringWorker::Place::directory(const QUrl& server) {
  const auto of = [stores = &stores_](const char* service) {
    return [stores, service](const QString& account) { return (*stores)(QString::fromLatin1(service), account); };
  };
  return WorkspaceDirectory(server, settings_, of(KeychainTokenStore::appService), of(KeychainTokenStore::cliService));
}

KeyringWorker::KeyringWorker(QString settingsPath, Stores stores)
    : queue_(std::make_unique<Queue>(std::move(settingsPath), std::move(stores))),
      thread_([queue = queue_.get()] { queue->serve(); }) {}

KeyringWorker::~KeyringWorker() {
  {
    const std::lock_guard guard(queue_->lock);
    queue_->ending = true;
  }
  queue_->changed.notify_one();
  thread_.join();
}

const QString& KeyringWorker::settingsPath() const { return queue_->settingsPath; }

QFuture<void> KeyringWorker::post(std::function<void(Place&)> job) {
  QPromise<void> done;
  done.start();
  QFuture<void> future = done.future();
  {
    const std::lock_guard guard(queue_->lock);
    queue_->items.push_back(Queue::Item{std::move(job), std::move(done)});
  }
  queue_->changed.notify_one();
  return future;
}

}  // namespace velmora::kit::accounts
