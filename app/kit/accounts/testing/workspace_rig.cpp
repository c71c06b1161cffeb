/*
 * Builds a workspace model for tests over in-memory token stores, a settings file in the rig's
 * folder and a host that records what it is asked. The helpers that seed or inspect saved state
 * post a job to the keyring worker and wait for it, so they run in order with other jobs there.
 * They address the directory of host.server, which therefore has to be set before they are called.
 */
#include "kit/accounts/testing/workspace_rig.hpp"

#include <QCoreApplication>
#include <QTest>

#include <QCoro/QCoroTask>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/api/network_transport.hpp"

namespace velmora::kit::testing {

QCoro::Task<bool> RecordingWorkspaceHost::confirmDefaultChange(std::optional<QString> id) {
  asked.push_back(id);
  // Answers are used up from the front and then default to yes: with {false} queued, the first
  // question is refused and the second accepted.
  if (answers.empty()) co_return true;
  const bool answer = answers.front();
  answers.pop_front();
  co_return answer;
}

QCoro::Task<> RecordingWorkspaceHost::recordDefaultWorkspace(std::optional<QString> id) {
  recorded.push_back(std::move(id));
  co_return;
}

// The initializer uses folder and stores, so both must be declared ahead of worker.
WorkspaceRig::WorkspaceRig()
    : worker(std::make_unique<accounts::KeyringWorker>(folder.filePath(QStringLiteral("VelmoraBar.conf")),
                                                       stores.keyring())) {}

WorkspaceRig::~WorkspaceRig() {
  // A run woken by a cancel ends on the next turn of the event loop, not inside the model's end.
  QCoreApplication::processEvents();
  // The model was handed a reference to the worker, so it has to go first.
  model.reset();
  worker.reset();  // every job posted has run before the stores go
}

accounts::WorkspaceModel& WorkspaceRig::make(accounts::WorkspaceModelOptions options) {
  // A transport given in the options wins over the rig's own.
  if (!options.network) options.network = network;
  // The spy is in place before the model exists, so signals sent during its construction are
  // counted too.
  announced = std::make_unique<QSignalSpy>(&events, &events::AppEvents::workspacesChanged);
  model = std::make_unique<accounts::WorkspaceModel>(*worker, host, events, opener, std::move(options));
  if (!model->cannedMode()) {
    // The start's reload has run once a later reload came back, and so has the first step of
    // its migration; a test that needs the migration's end waits for its mark (`cliChecked`).
    (void)QTest::qWaitFor([this] { return model->loaded(); });
    QCoro::waitFor(model->reloadTask());
    QCoreApplication::processEvents();
  }
  return *model;
}

accounts::WorkspaceModel& WorkspaceRig::makeSignedInOver(const QUrl& server, const QString& token) {
  // Comes first because the two seeding calls below write to this server's directory.
  host.server = server;
  markCLIChecked();
  save(QStringLiteral("w1"), QStringLiteral("One"), token, true);
  accounts::WorkspaceModelOptions options;
  options.network = std::make_shared<api::NetworkTransport>();
  return make(std::move(options));
}

void WorkspaceRig::save(const QString& id, const QString& name, const QString& token, bool activate) {
  // The capture copies the strings behind the references, and host.server is read on this thread,
  // so the job touches nothing of the rig.
  QCoro::waitFor(worker->withDirectory(host.server, [=](accounts::WorkspaceDirectory& d) {
    (void)d.save(token, {id, name}, activate);
  }));
}

void WorkspaceRig::saveUnlabelled(const QString& token) {
  QCoro::waitFor(worker->withDirectory(host.server, [=](accounts::WorkspaceDirectory& d) { (void)d.saveUnlabelled(token); }));
}

void WorkspaceRig::setDefault(const std::optional<QString>& id, bool chosen) {
  QCoro::waitFor(worker->withDirectory(host.server, [=](accounts::WorkspaceDirectory& d) {
    d.setDefaultId(id);
    d.setDefaultWasChosen(chosen);
  }));
}

void WorkspaceRig::markCLIChecked() {
  QCoro::waitFor(worker->withDirectory(host.server, [](accounts::WorkspaceDirectory& d) { d.setCliSignInChecked(true); }));
}

accounts::WorkspaceSnapshot WorkspaceRig::directory() {
  // The directory lives only within the job on the worker; the snapshot is what travels back.
  return QCoro::waitFor(
      worker->withDirectory(host.server, [](accounts::WorkspaceDirectory& d) { return accounts::WorkspaceSnapshot::of(d); }));
}

bool WorkspaceRig::cliChecked() {
  return QCoro::waitFor(worker->withDirectory(host.server, [](accounts::WorkspaceDirectory& d) { return d.cliSignInChecked(); }));
}

QString WorkspaceRig::account(const QString& id) const {
  const QString server = accounts::KeychainTokenStore::account(host.server);
  // For a server account "s", the id "w1" gives "s#w1" and an empty id gives "s", the unlabelled
  // sign-in.
  return id.isEmpty() ? server : server + u'#' + id;
}

QString WorkspaceRig::cliAccount() const {
  // Must match the "<service> <account>" key that MemoryStores::keyring() builds, or lookups in
  // stores.tokens would miss.
  return QString::fromLatin1(accounts::KeychainTokenStore::cliService) + u' ' +
         accounts::KeychainTokenStore::account(host.server);
}

void WorkspaceRig::resetCounts() {
  // Delivers what is still queued first, so that late signals are cleared too and not counted
  // afterwards.
  QCoreApplication::processEvents();
  announced->clear();
}

// The id and name go in unescaped, so they must not contain quotes or backslashes.
QByteArray meBody(const QString& workspaceId, const QString& workspaceName) {
  return QStringLiteral(R"({"workspace":{"id":"%1","name":"%2"},)"
                        R"("principal":{"kind":"user","id":"u1","name":"Ada"},"credential":{"kind":"token"}})")
      .arg(workspaceId, workspaceName)
      .toUtf8();
}

}  // namespace velmora::kit::testing
