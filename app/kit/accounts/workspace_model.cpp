#include "kit/accounts/workspace_model.hpp"

#include <QVariantMap>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/log.hpp"
#include "kit/accounts/workspace_host.hpp"
#include "kit/api/canned_transport.hpp"
#include "kit/api/network_transport.hpp"
#include "kit/async/cancellable_sleep.hpp"
#include "kit/events/app_events.hpp"

namespace velmora::kit::accounts {
namespace {

// What canned mode signs in with: every client answers from the folder.
const QString kCannedToken = QStringLiteral("fixture");

WorkspaceModelOptions completedWorkspaceOptions(WorkspaceModelOptions options) {
  if (!options.network) options.network = std::make_shared<api::NetworkTransport>();
  if (!options.now) options.now = [] { return QDateTime::currentDateTimeUtc(); };
  if (!options.sleep) options.sleep = async::sleepUnlessCancelled;
  return options;
}

}  // namespace

WorkspaceModel::WorkspaceModel(KeyringWorker& worker, WorkspaceHost& host, events::AppEvents& events,
                               platform::UrlOpener& opener, WorkspaceModelOptions options, QObject* parent)
    : QObject(parent),
      worker_(worker),
      host_(host),
      events_(events),
      opener_(opener),
      options_(completedWorkspaceOptions(std::move(options))) {
  if (options_.cannedFolder) {
    cannedTransport_ = std::make_shared<api::CannedTransport>(*options_.cannedFolder);
    // Every request of the run, the browser sign-in's too, is answered from the folder.
    options_.network = cannedTransport_;
    token_ = kCannedToken;
    loaded_ = true;
    return;
  }
  reload();
  connect(&events_, &events::AppEvents::cliSignedIn, this, [this] { adoptMenuSignIn(); });
  connect(&events_, &events::AppEvents::keyringMayHaveChanged, this, &WorkspaceModel::retryKeyring);
  migrateCLISignInIfNeeded();
}

WorkspaceModel::~WorkspaceModel() {
  lifetime_.end();
  if (signInRun_) signInRun_->cancel();
}

QUrl WorkspaceModel::serverURL() const { return host_.serverURL(); }

std::optional<QString> WorkspaceModel::activeName() const {
  if (me_) return me_->workspace.name;
  if (!snapshot_.activeId) return std::nullopt;
  for (const SavedWorkspace& w : snapshot_.workspaces) {
    if (w.id == *snapshot_.activeId) return w.name;
  }
  return std::nullopt;
}

QVariantList WorkspaceModel::workspaceList() const {
  QVariantList list;
  for (const SavedWorkspace& w : snapshot_.workspaces) {
    list.append(QVariantMap{{QStringLiteral("id"), w.id}, {QStringLiteral("name"), w.name}});
  }
  return list;
}

void WorkspaceModel::apply(const WorkspaceSnapshot& snapshot) {
  const auto nameBefore = activeName();
  const auto authProblemBefore = authProblem();
  snapshot_ = snapshot;
  token_ = snapshot.token;
  loaded_ = true;
  const QString problem = keyringBlock() ? keyringBlock()->text() : QString();
  if (problem != keyringProblem_ && !problem.isEmpty()) {
    qCWarning(lcAccounts, "a sign-in for %s could not be read from the keyring: %s",
              qPrintable(KeychainTokenStore::account(snapshot.server)), qPrintable(keyringBlock()->line()));
  }
  keyringProblem_ = problem;
  emit workspacesChanged();
  if (activeName() != nameBefore) emit activeNameChanged();
  if (authProblem() != authProblemBefore) emit authProblemChanged();
  emit events_.workspacesChanged();
}

std::optional<SignInBlock> WorkspaceModel::keyringBlock() const {
  if (snapshot_.block && snapshot_.block->byKeyring()) return snapshot_.block;
  return std::nullopt;
}

QString WorkspaceModel::keyringProblemLine() const { return keyringBlock() ? keyringBlock()->line() : QString(); }

std::optional<QString> WorkspaceModel::authProblem() const {
  if (authProblem_) return authProblem_;
  if (snapshot_.block && !snapshot_.block->byKeyring()) return snapshot_.block->text();
  return std::nullopt;
}

void WorkspaceModel::applyChange(const WorkspaceChange& change) {
  if (change.notRemoved) {
    notice_ = QStringLiteral("Signed out, but the keyring kept the saved sign-in (") + change.notRemoved->message +
              QStringLiteral("). Delete it there.");
    emit noticeChanged();
  }
  apply(change.snapshot);
}

void WorkspaceModel::dismissNotice() {
  if (notice_.isEmpty()) return;
  notice_.clear();
  emit noticeChanged();
}

void WorkspaceModel::setIdentity(std::optional<api::Me> me) {
  const auto nameBefore = activeName();
  std::optional<QString> id;
  if (me) id = me->workspace.id;
  if (me == me_ && id == workspaceId_) return;
  me_ = std::move(me);
  workspaceId_ = std::move(id);
  emit identityChanged();
  if (activeName() != nameBefore) emit activeNameChanged();
}

void WorkspaceModel::setWorkspaceId(QString id) {
  if (workspaceId_ == id) return;
  workspaceId_ = std::move(id);
  emit identityChanged();
}

void WorkspaceModel::setAuthProblem(std::optional<QString> problem) {
  if (problem == authProblem_) return;
  authProblem_ = std::move(problem);
  emit authProblemChanged();
}

void WorkspaceModel::setSignIn(SignIn signIn) {
  if (signIn == signIn_) return;
  signIn_ = std::move(signIn);
  emit signInChanged();
}

std::shared_ptr<api::HTTPTransport> WorkspaceModel::activeTransport() const {
  return cannedTransport_ ? cannedTransport_ : options_.network;
}

std::optional<QString> WorkspaceModel::token() const {
  if (cannedMode() || snapshot_.server == host_.serverURL()) return token_;
  return std::nullopt;
}

api::APIClient WorkspaceModel::activeClient() const { return api::APIClient(host_.serverURL(), token(), activeTransport()); }

}  // namespace velmora::kit::accounts
