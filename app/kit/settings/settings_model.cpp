/*
 * Runs the settings page: it loads model connections, tokens and the provider catalogue, and
 * passes the user's actions on to the service. Work begins in `start`, once access was given or
 * both the workspace and the bar are set. After that the key of sign-in, server and workspace
 * decides which results count: a change cancels running loads and raises a generation number,
 * which the loads compare with their own after each wait. Removals end in the same reload as the
 * first load, so the lists are fetched again rather than patched locally.
 */
#include "kit/settings/settings_model.hpp"

#include <QVariantMap>

#include "kit/accounts/workspace_model.hpp"
#include "kit/api/api_client.hpp"
#include "kit/api/failure.hpp"
#include "kit/api/records/me.hpp"
#include "kit/cli/cli_environment.hpp"
#include "kit/settings/model_editor_model.hpp"
#include "kit/settings/settings_rows.hpp"
#include "kit/sync_seam/sync_control.hpp"

namespace velmora::kit::settings {

namespace {

// The editor's completion: the page's reload, when the page is still there.
QCoro::Task<> reloadSettingsPageIfShown(QPointer<SettingsModel> page) {
  if (!page) co_return;
  auto reloading = page->reloadTask();
  co_await std::move(reloading);
}

}  // namespace

SettingsModel::SettingsModel(QObject* parent) : QObject(parent) {}

// Access handed in whole needs no workspace or bar, so `start` makes no connections and the two
// follow methods run only if called from outside.
SettingsModel::SettingsModel(SettingsAccess access, QObject* parent) : QObject(parent), access_(std::move(access)) {
  start();
}

SettingsModel::~SettingsModel() {
  // Ended first, so that a load resumed by the cancel below finds `alive` false and leaves the
  // members alone.
  lifetime_.end();
  keyCancel_.cancel();
  if (editor_) editor_->dropKey();
}

accounts::WorkspaceModel* SettingsModel::workspace() const { return workspace_.data(); }
sync::SyncControl* SettingsModel::bar() const { return bar_.data(); }

void SettingsModel::setWorkspace(accounts::WorkspaceModel* workspace) {
  if (started_ || workspace_) return;  // set once, by the page
  workspace_ = workspace;
  emit accessChanged();
  start();
}

void SettingsModel::setBar(sync::SyncControl* bar) {
  if (started_ || bar_) return;
  bar_ = bar;
  emit accessChanged();
  start();
}

void SettingsModel::start() {
  if (started_) return;
  if (!access_.signedIn) {
    if (!workspace_ || !bar_) return;
    access_ = appSettingsAccess(*workspace_, *bar_);
    connect(workspace_, &accounts::WorkspaceModel::workspacesChanged, this, &SettingsModel::followAccount);
    connect(bar_, &sync::SyncControl::settingsChanged, this, &SettingsModel::followServer);
    connect(workspace_, &accounts::WorkspaceModel::identityChanged, this, &SettingsModel::identityChanged);
  }
  // Set before the signals, because getters that are read in answer to them, such as `canApply`
  // and `currentWorkspace`, check it.
  started_ = true;
  serverDraft_ = access_.serverText();
  key_ = currentKey();
  emit serverChanged();
  // The account's labels were read as "not signed in" until now.
  emit identityChanged();
  reload();
}

SettingsModel::Key SettingsModel::currentKey() const {
  return {access_.signedIn(), access_.server().toString(QUrl::FullyEncoded), access_.activeId()};
}

void SettingsModel::setServerDraft(const QString& draft) {
  if (draft == serverDraft_) return;
  serverDraft_ = draft;
  serverError_.reset();
  emit serverChanged();
}

bool SettingsModel::canApply() const { return started_ && serverDraft_ != access_.serverText(); }

QString SettingsModel::defaultServer() { return cli::CLIEnvironment::defaultAPIURL(); }

void SettingsModel::applyServer() {
  if (!started_) return;
  const auto accepted = acceptedServerAddress(serverDraft_, defaultServer());
  if (!accepted) {
    serverError_ = accepted.error();
    emit serverChanged();
    return;
  }
  serverError_.reset();
  // The accepted form may differ from what was typed. Stored in the draft first, it is already in
  // place if `changeServer` leads to `followServer` before returning.
  serverDraft_ = *accepted;
  emit serverChanged();
  access_.changeServer(*accepted);
  emit serverChanged();  // the stored address now equals the draft
}

void SettingsModel::followServer() {
  if (!started_) return;
  emit serverChanged();  // Apply compares with the stored address
  const Key key = currentKey();
  if (key.server == key_.server) return;
  keyCancel_.cancel();
  keyCancel_ = async::CancelToken();
  ++keyGeneration_;
  // Raised only here, so a change of workspace keeps the catalogue, which belongs to the server.
  ++serverGeneration_;
  // A catalogue load now out of date returns before it clears this flag, so without this line no
  // later load would start.
  catalogLoading_ = false;
  catalog_.reset();
  models_.clear();
  tokens_.clear();
  key_ = key;
  awaitingAccount_ = true;
  emit modelsChanged();
  emit tokensChanged();
}

void SettingsModel::followAccount() {
  if (!started_) return;
  emit identityChanged();
  const Key key = currentKey();
  // When the new server is first noticed here, `followServer` stores the whole new key. The
  // comparison below then finds no difference, and only `awaitingAccount_` lets the method go on
  // to the reload.
  if (key.server != key_.server) followServer();
  if (key == key_ && !awaitingAccount_) return;
  // Must be worked out before `key_` is overwritten. After a server change it is false, but the
  // rows are already gone.
  const bool otherAccount = key.activeId != key_.activeId;
  keyCancel_.cancel();
  keyCancel_ = async::CancelToken();
  ++keyGeneration_;
  key_ = key;
  awaitingAccount_ = false;
  if (otherAccount && (!models_.empty() || !tokens_.empty())) {
    // Another workspace's rows are never shown under this one.
    models_.clear();
    tokens_.clear();
    emit modelsChanged();
    emit tokensChanged();
  }
  reload();
}

QCoro::Task<> SettingsModel::reloadTask() {
  if (!started_ || !access_.signedIn() || awaitingAccount_) co_return;
  const async::Alive alive = lifetime_.alive();
  // The generation catches a change of key during a wait; the serial orders reloads under one key.
  // Two reloads may both hold generation 3 with serials 7 and 8: both pass the generation check,
  // and `take` gets the serial to tell which is older.
  const std::uint64_t generation = keyGeneration_;
  const std::uint64_t serial = ++reloadsStarted_;
  const async::CancelToken cancel = keyCancel_.child();

  api::ApiOperation<std::vector<api::ModelConnection>> listModels = [cancel](api::APIClient client) {
    return client.models(cancel);
  };
  auto modelsLoading = access_.models(std::move(listModels));
  auto models = co_await std::move(modelsLoading);
  // `alive` is tested first, since `keyGeneration_` is a member and may be read only while the
  // page exists. A failed answer also goes to `take`, and the tokens are loaded all the same.
  if (!alive || generation != keyGeneration_) co_return;
  if (models_.take(serial, std::move(models))) emit modelsChanged();

  api::ApiOperation<std::vector<api::TokenSummary>> listTokens = [cancel](api::APIClient client) {
    return client.tokens(cancel);
  };
  auto tokensLoading = access_.tokens(std::move(listTokens));
  auto tokens = co_await std::move(tokensLoading);
  if (!alive || generation != keyGeneration_) co_return;
  if (tokens_.take(serial, std::move(tokens))) emit tokensChanged();

  if (catalog_ || catalogLoading_) co_return;
  auto catalogLoading = loadCatalog();
  co_await std::move(catalogLoading);
}

QCoro::Task<> SettingsModel::loadCatalog() {
  const async::Alive alive = lifetime_.alive();
  const std::uint64_t generation = serverGeneration_;
  catalogLoading_ = true;
  const api::APIClient client = access_.directClient();
  auto fetching = client.providerCatalog(keyCancel_.child());
  auto catalog = co_await std::move(fetching);
  // Compares the server's generation, not the key's: a load cancelled by a change of workspace
  // must still clear the flag.
  if (!alive || generation != serverGeneration_) co_return;
  catalogLoading_ = false;
  // A failure stays silent; the next load tries again.
  if (catalog) catalog_ = std::move(*catalog);
}

QCoro::Task<> SettingsModel::disconnectTask(api::ModelRole role) {
  if (!started_) co_return;
  const async::Alive alive = lifetime_.alive();
  api::ApiOperation<void> removal = [role](api::APIClient client) { return client.disconnectModel(role); };
  auto removing = access_.removal(std::move(removal));
  auto removed = co_await std::move(removing);
  if (!alive) co_return;
  if (!removed) {
    models_.error = api::description(removed.error());
    emit modelsChanged();
  }
  auto reloading = reloadTask();
  co_await std::move(reloading);
}

// `prefix` is taken by value because the coroutine can outlive the call, and a reference could
// dangle after the first wait.
QCoro::Task<> SettingsModel::revokeTask(QString prefix) {
  if (!started_) co_return;
  const async::Alive alive = lifetime_.alive();
  api::ApiOperation<void> removal = [prefix](api::APIClient client) { return client.revokeToken(prefix); };
  auto revoking = access_.removal(std::move(removal));
  auto revoked = co_await std::move(revoking);
  if (!alive) co_return;
  if (!revoked) {
    tokens_.error = api::description(revoked.error());
    emit tokensChanged();
  }
  auto reloading = reloadTask();
  co_await std::move(reloading);
}

void SettingsModel::edit(int role) {
  // `role` arrives as a plain number, so it is checked against 0 to `Research` before the cast.
  if (!started_ || editor_ || role < 0 || role > static_cast<int>(api::ModelRole::Research)) return;
  const auto modelRole = static_cast<api::ModelRole>(role);
  // The callback may run after the page is gone, so it holds a guarded pointer rather than `this`.
  QPointer<SettingsModel> self(this);
  ModelEditorRoads roads{access_.discover, access_.connect, [self] { return reloadSettingsPageIfShown(self); }};
  editor_ = new ModelEditorModel(modelRole, connectionFor(modelRole, models_.rows), catalog_, std::move(roads), this);
  connect(editor_, &ModelEditorModel::closed, this, &SettingsModel::closeEditor);
  connect(editor_, &ModelEditorModel::openUrlRequested, this, &SettingsModel::openUrlRequested);
  emit editorChanged();
}

void SettingsModel::closeEditor() {
  if (!editor_) return;
  ModelEditorModel* closing = editor_;
  // Cleared before the signal so that readers see no editor; the local pointer keeps it reachable
  // for the last two calls.
  editor_.clear();
  closing->dropKey();
  closing->deleteLater();  // it may be the sender of the signal being handled
  emit editorChanged();
}

bool SettingsModel::identityKnown() const { return started_ && access_.me && access_.me().has_value(); }

// Falls through the sources in order: the loaded account's label, a bare workspace id, then, if
// signed in, the saved workspace. `me`, `workspaceId` and `activeName` may be unset, so each is
// tested before it is called.
QString SettingsModel::currentWorkspace() const {
  if (!started_) return QStringLiteral("Not signed in");
  if (const auto me = access_.me ? access_.me() : std::nullopt) return me->workspaceLabel();
  if (const auto id = access_.workspaceId ? access_.workspaceId() : std::nullopt) return *id;
  if (!access_.signedIn()) return QStringLiteral("Not signed in");
  // Signed in, though the service has not said to what (its answer failed or named
  // nothing): the saved workspace, or, for a sign-in not yet labelled, only that.
  const auto active = access_.activeId();
  if (!active) return QStringLiteral("Signed in");
  const auto name = access_.activeName ? access_.activeName() : std::nullopt;
  return api::labelOfWorkspace(name.value_or(QString()), *active);
}

QString SettingsModel::connectedAs() const {
  if (const auto me = started_ && access_.me ? access_.me() : std::nullopt) return me->principalLabel();
  return QStringLiteral("\u2014");
}

void SettingsModel::openSettingsWebPage() {
  if (started_) emit openUrlRequested(settingsWebPage(access_.server()));
}

QVariantList SettingsModel::modelRowList() const {
  QVariantList rows;
  for (const ModelRoleRow& row : modelRoleRows(models_.rows)) {
    // A missing status becomes an empty string, so `hasStatus` keeps it distinct from a status
    // that is empty.
    rows.append(QVariantMap{{QStringLiteral("role"), static_cast<int>(row.role)},
                            {QStringLiteral("title"), row.title},
                            {QStringLiteral("connected"), row.connected},
                            {QStringLiteral("detail"), row.detail},
                            {QStringLiteral("missing"), row.missing},
                            {QStringLiteral("status"), row.status.value_or(QString())},
                            {QStringLiteral("hasStatus"), row.status.has_value()},
                            {QStringLiteral("works"), row.works}});
  }
  return rows;
}

QVariantList SettingsModel::tokenRowList() const {
  QVariantList rows;
  for (const TokenRow& row : tokenRows(tokens_.rows)) {
    rows.append(QVariantMap{{QStringLiteral("prefix"), row.prefix},
                            {QStringLiteral("name"), row.name},
                            {QStringLiteral("detail"), row.detail}});
  }
  return rows;
}

}  // namespace velmora::kit::settings
