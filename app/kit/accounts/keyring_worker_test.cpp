// First: glib names a member `signals`, which Qt's headers turn into a keyword.
#include "support/secret_service.hpp"

#include "kit/accounts/keyring_worker.hpp"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "kit/accounts/cli_sign_in_adoption.hpp"
#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::accounts {
namespace {

TEST(KeyringWorkerRun, RunsTheJobsInOrderOnOneThreadOfItsOwn) {
  QTemporaryDir folder;
  testing::MemoryStores stores;
  KeyringWorker worker(folder.filePath(QStringLiteral("s.conf")), stores.keyring());
  auto order = std::make_shared<std::vector<int>>();  // the worker's alone until the jobs are done
  std::vector<QCoro::Task<std::thread::id>> jobs;
  for (int i = 0; i < 5; ++i) {
    jobs.push_back(worker.run([i, order](KeyringWorker::Place& place) {
      order->push_back(place.settings().value(QStringLiteral("n"), -1).toInt());
      place.settings().setValue(QStringLiteral("n"), i);
      return std::this_thread::get_id();
    }));
  }
  std::vector<std::thread::id> threads;
  for (auto& job : jobs) threads.push_back(QCoro::waitFor(std::move(job)));
  EXPECT_EQ(*order, (std::vector<int>{-1, 0, 1, 2, 3}));  // each job saw the one before it
  EXPECT_NE(threads.front(), std::this_thread::get_id());
  EXPECT_EQ(std::count(threads.begin(), threads.end(), threads.front()), 5);
  EXPECT_EQ(QSettings(worker.settingsPath(), QSettings::IniFormat).value(QStringLiteral("n")).toInt(), 4);
}

TEST(KeyringWorkerEnd, RunsWhatWasPostedBeforeItEnds) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("s.conf"));
  const QUrl server(QStringLiteral("https://api.test"));
  testing::MemoryStores stores;
  auto worker = std::make_unique<KeyringWorker>(path, stores.keyring());
  auto saving = worker->withDirectory(server, [](WorkspaceDirectory& directory) {
    return directory.save(QStringLiteral("tok"), {QStringLiteral("acme"), QStringLiteral("Acme")}, true);
  });
  worker.reset();
  EXPECT_EQ(stores.tokens.at(QStringLiteral("https://api.test#acme")), u"tok");
  QSettings settings(path, QSettings::IniFormat);
  EXPECT_EQ(WorkspaceDirectory(server, settings, stores.factory()).activeId(), u"acme");
  EXPECT_TRUE(QCoro::waitFor(std::move(saving)));  // the caller still gets its value
}

QCoro::Task<api::Result<std::optional<SavedWorkspace>>> confirming(SavedWorkspace workspace) {
  co_return std::optional<SavedWorkspace>(std::move(workspace));
}

// Against a real, throw-away keyring (run through with_keyring.sh): the worker adopts a
// sign-in and changes the directory while this thread keeps reading the same settings file.
TEST(KeychainRealWorker, AdoptsAndWritesWhileThisThreadReadsTheSameSettings) {
  VELMORA_NEED_SECRET_SERVICE();
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("VelmoraBar.conf"));
  const QUrl server(QStringLiteral("https://kit.test/rounds-%1").arg(::getpid()));
  KeyringWorker worker(path);
  const SavedWorkspace acme{QStringLiteral("acme"), QStringLiteral("Acme")};
  const CLISignInAdoption::WhoAmI whoAmI = [acme](const QString&) { return confirming(acme); };
  constexpr int kRounds = 200;
  for (int round = 0; round < kRounds; ++round) {
    const QString token = QStringLiteral("token-%1").arg(round);
    const QString name = QStringLiteral("Acme %1").arg(round);
    auto adopting = CLISignInAdoption::adopt(worker, server, token, round % 2 == 0, whoAmI);
    auto renaming = worker.withDirectory(server, [acme, name](WorkspaceDirectory& directory) {
      directory.rename({acme.id, name});
      directory.setCliSignInChecked(true);
    });
    int reads = 0;
    while (!adopting.isReady() || !renaming.isReady()) {
      QSettings settings(path, QSettings::IniFormat);
      // Only what the settings file holds: the keyring is never read on this thread.
      const WorkspaceDirectory directory(server, settings, [](const QString&) -> std::unique_ptr<TokenStore> {
        return nullptr;
      });
      const auto saved = directory.workspaces();
      if (!saved.empty()) {
        EXPECT_EQ(saved.front().id, acme.id);
      }
      (void)directory.defaultId();
      ++reads;
      QCoreApplication::processEvents();
    }
    const auto adopted = QCoro::waitFor(std::move(adopting));
    ASSERT_TRUE(adopted) << "round " << round;
    ASSERT_TRUE(*adopted);
    QCoro::waitFor(std::move(renaming));
    QSettings settings(path, QSettings::IniFormat);
    const WorkspaceDirectory directory(server, settings, WorkspaceDirectory::keychainStores());
    ASSERT_EQ(directory.workspaces(), (std::vector<SavedWorkspace>{{acme.id, name}})) << "round " << round;
    EXPECT_TRUE(directory.cliSignInChecked());
    EXPECT_EQ(directory.defaultId(), acme.id);
    EXPECT_GT(reads, 0);
  }
  auto read = worker.run([server](KeyringWorker::Place& place) {
    return tokenOrNone(*place.store(QString::fromLatin1(KeychainTokenStore::appService),
                                    WorkspaceDirectory::account(server, QStringLiteral("acme"))));
  });
  EXPECT_EQ(QCoro::waitFor(std::move(read)), QStringLiteral("token-%1").arg(kRounds - 1));
  auto cleaning = worker.withDirectory(server, [](WorkspaceDirectory& directory) { directory.remove(QStringLiteral("acme")); });
  QCoro::waitFor(std::move(cleaning));
}

// Quitting while a read waits on a keyring that never answers (its daemon held still, as a
// hung one is): the worker's end gives the read up within its bound instead of joining a
// thread that never returns, and the read's caller gets a failure, never "no token".
TEST(KeychainStalledWorker, EndsWithinItsBoundWhileAReadNeverGetsAnAnswer) {
  VELMORA_NEED_KEYRING_TO_STALL();
  using namespace std::chrono_literals;
  QTemporaryDir folder;
  auto worker = std::make_unique<KeyringWorker>(folder.filePath(QStringLiteral("VelmoraBar.conf")));
  ::velmora::testing::StalledKeyring stalled;
  ASSERT_TRUE(stalled.stalled());
  auto reading = std::make_shared<std::atomic<bool>>(false);
  auto read = worker->run([reading](KeyringWorker::Place& place) {
    reading->store(true);
    return place.store(QString::fromLatin1(KeychainTokenStore::appService), QStringLiteral("https://stalled.test#acme"))
        ->read();
  });
  const auto patience = std::chrono::steady_clock::now() + 30s;
  while (!reading->load() && std::chrono::steady_clock::now() < patience) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(reading->load());

  const auto ending = std::chrono::steady_clock::now();
  worker.reset();
  const auto took = std::chrono::steady_clock::now() - ending;
  stalled.resume();
  // About a second on an idle machine; the bound leaves a loaded one room and still lies far
  // below the 25 s the keyring's own calls wait before they time out.
  EXPECT_LT(took, 10s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  const auto result = QCoro::waitFor(std::move(read));
  ASSERT_FALSE(result) << "a read given up is not a missing token";
  EXPECT_EQ(result.error().kind, KeychainError::Kind::Failed);
  EXPECT_EQ(result.error().message, u"the keyring call was stopped before the keyring answered");
}

}  // namespace
}  // namespace velmora::kit::accounts
