/*
 * Checks that ModelRunnerWorkspaces, built over a workspace model, hands out ids, tokens, clients
 * and child environments that match the saved sign-ins of the current server. The bench saves two
 * workspaces for one server and makes the first the default; tests then change the stores, the
 * server or the options and look at what the next call gives. Answers arrive as coroutine tasks,
 * so the tests wait for them with QCoro::waitFor. Which token a client holds is seen from outside,
 * in the Authorization header its request leaves in the scripted transport.
 */
#include "kit/runner/model_runner_workspaces.hpp"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <thread>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/runner/jobs_command.hpp"
#include "kit/runner/runner_registration.hpp"

namespace velmora::kit::runner {
namespace {

// The references point into `workspace`, which has to stay the first member: members are
// initialised in the order they are declared.
struct RunnerWorkspacesBench {
  testing::WorkspaceRig workspace;
  std::shared_ptr<testing::ScriptedTransport>& transport = workspace.network;
  testing::MemoryStores& stores = workspace.stores;
  QUrl& server = workspace.host.server;
  std::unique_ptr<ModelRunnerWorkspaces> accounts;

  RunnerWorkspacesBench() {
    // The address ends in a slash here, while the token key and VELMORA_API_URL in the tests below
    // have none, so dropping it is covered too.
    server = QUrl(QStringLiteral("https://api.test/"));
    workspace.markCLIChecked();
    workspace.save(QStringLiteral("w1"), QStringLiteral("One"), QStringLiteral("t1"), true);
    workspace.save(QStringLiteral("w2"), QStringLiteral("Two"), QStringLiteral("t2"), false);
    workspace.setDefault(QStringLiteral("w1"), false);
    accounts = std::make_unique<ModelRunnerWorkspaces>(workspace.make());
  }
  // The Authorization header a request through the client carries.
  QByteArray authorization(const std::optional<api::APIClient>& client) {
    // This text equals no expected header, so a missing client shows up as a failed comparison
    // instead of a dereferenced empty optional.
    if (!client) return "no client";
    (void)QCoro::waitFor(myRunners(*client));
    // The reply itself does not matter. back() needs at least one recorded request, so the call
    // above must have reached the transport.
    return transport->requests().back().header("Authorization");
  }
};

TEST(ModelRunnerWorkspaces, TheDefaultWorkspaceAndItsClientComeFromTheSavedSignIns) {
  RunnerWorkspacesBench bench;
  EXPECT_EQ(QCoro::waitFor(bench.accounts->defaultId()), u"w1");
  EXPECT_EQ(QCoro::waitFor(bench.accounts->defaultToken()), u"t1");
  const auto client = QCoro::waitFor(bench.accounts->defaultClient()).value();
  EXPECT_EQ(bench.authorization(client), "Bearer t1");
  EXPECT_EQ(client->baseURL(), bench.server);
  EXPECT_EQ(bench.authorization(QCoro::waitFor(bench.accounts->client(QStringLiteral("w2"))).value()), "Bearer t2");
  // An unknown id is not an error: the outer result holds a value and the optional inside it is
  // empty.
  EXPECT_EQ(QCoro::waitFor(bench.accounts->client(QStringLiteral("w3"))).value(), std::nullopt);
}

// Nothing is kept between calls: a new server or a lost token counts at once.
TEST(ModelRunnerWorkspaces, EveryCallReadsAfresh) {
  RunnerWorkspacesBench bench;
  // Just the token goes. The workspace stays the default, so its id is still returned while its
  // client is not.
  bench.stores.tokens.erase(QStringLiteral("https://api.test#w1"));
  EXPECT_EQ(QCoro::waitFor(bench.accounts->defaultClient()).value(), std::nullopt);
  EXPECT_EQ(QCoro::waitFor(bench.accounts->defaultId()), u"w1");
  // Nothing is saved for this address, so w2 yields no client either, although its token is still
  // in the stores.
  bench.server = QUrl(QStringLiteral("https://other.test"));
  EXPECT_EQ(QCoro::waitFor(bench.accounts->defaultId()), std::nullopt);
  EXPECT_EQ(QCoro::waitFor(bench.accounts->client(QStringLiteral("w2"))).value(), std::nullopt);
}

TEST(ModelRunnerWorkspaces, TheJobRunnersEnvironmentCarriesTheDefaultWorkspaceOnly) {
  RunnerWorkspacesBench bench;
  const cli::Environment environment =
      QCoro::waitFor(bench.accounts->environment(JobsCommand::run(RunnerAgent::Claude, false))).value();
  EXPECT_EQ(environment.at(QStringLiteral("VELMORA_TOKEN")), u"t1");
  EXPECT_EQ(environment.at(QStringLiteral("VELMORA_DEFAULT_WORKSPACE")), u"w1");
  EXPECT_EQ(environment.at(QStringLiteral("VELMORA_API_URL")), u"https://api.test");
  EXPECT_EQ(environment.at(QStringLiteral("VELMORA_NO_KEYCHAIN")), u"1");
  // w2 is saved with its own token, which must not travel to the child under a suffixed name.
  EXPECT_FALSE(environment.contains(QStringLiteral("VELMORA_TOKEN_w2")));
}

// The keyring blocks: every read happens on the worker, never on the caller's thread.
TEST(ModelRunnerWorkspaces, TheKeyringIsReadOffThisThread) {
  QTemporaryDir folder;
  testing::MemoryStores stores;
  const std::thread::id here = std::this_thread::get_id();
  std::vector<std::thread::id> readers;
  // Notes the thread of each lookup, then passes it on to the memory stores. The list has no lock;
  // this thread looks at it after the three waits have returned.
  accounts::KeyringWorker::Stores watched = [&, inner = stores.keyring()](const QString& service, const QString& account) {
    readers.push_back(std::this_thread::get_id());
    return inner(service, account);
  };
  accounts::KeyringWorker worker(folder.filePath(QStringLiteral("s.conf")), watched);
  testing::RecordingWorkspaceHost host;
  events::AppEvents events;
  testing::RecordingUrlOpener opener;
  accounts::WorkspaceModelOptions options;
  options.network = std::make_shared<testing::ScriptedTransport>();
  accounts::WorkspaceModel model(worker, host, events, opener, options);
  ModelRunnerWorkspaces accounts(model);
  (void)QCoro::waitFor(accounts.client(QStringLiteral("w1")));
  (void)QCoro::waitFor(accounts.defaultToken());
  (void)QCoro::waitFor(accounts.environment(JobsCommand::run(RunnerAgent::Claude, false)));
  // Without this check an empty list would let the loop below pass with nothing compared.
  ASSERT_FALSE(readers.empty());
  for (const auto& reader : readers) EXPECT_NE(reader, here);
}

// In fixture mode the runner's clients answer from the folder, as the window's do.
TEST(ModelRunnerWorkspaces, FixtureModeHandsOutTheFixtureSignIn) {
  testing::WorkspaceRig workspace;
  accounts::WorkspaceModelOptions options;
  // Setting this folder is what puts the model into fixture mode.
  options.cannedFolder = workspace.folder.path();
  ModelRunnerWorkspaces accounts(workspace.make(options));
  EXPECT_EQ(QCoro::waitFor(accounts.defaultToken()), u"fixture");
  const auto client = QCoro::waitFor(accounts.client(QStringLiteral("any")));
  // Both layers are checked, the result and the optional inside it, because the next line
  // dereferences both.
  ASSERT_TRUE(client && *client);
  (void)QCoro::waitFor(myRunners(**client));
  EXPECT_TRUE(workspace.network->requests().empty());
}

}  // namespace
}  // namespace velmora::kit::runner
