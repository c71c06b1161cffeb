#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kit/api/records/model_connection.hpp"
#include "kit/api/records/provider_catalog.hpp"
#include "kit/api/records/tokens.hpp"
#include "kit/async/cancel_token.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/settings/loaded_list.hpp"
#include "kit/settings/settings_roads.hpp"

namespace velmora::kit::accounts {
class WorkspaceModel;
}
namespace velmora::kit::sync {
class SyncControl;
}

// The Settings page's own state, living while the page shows: the server address being
// typed, the active workspace's model connections and API tokens with the errors of their
// last load, the provider catalogue, and the model editor sheet when one is open. Loads
// follow who is signed in, to which server and which workspace: rows of another account are
// never shown, and an older load never overwrites a newer one. Addresses to open leave as
// `openUrlRequested`.
namespace velmora::kit::settings {

class ModelEditorModel;

class SettingsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("kit/accounts/workspace_model.hpp")
  Q_MOC_INCLUDE("kit/sync_seam/sync_control.hpp")
  // The app's workspace model and sync controller.
  Q_PROPERTY(velmora::kit::accounts::WorkspaceModel* workspace READ workspace WRITE setWorkspace NOTIFY accessChanged)
  Q_PROPERTY(velmora::kit::sync::SyncControl* bar READ bar WRITE setBar NOTIFY accessChanged)
  Q_PROPERTY(QString serverDraft READ serverDraft WRITE setServerDraft NOTIFY serverChanged)
  Q_PROPERTY(QString serverError READ serverErrorText NOTIFY serverChanged)
  Q_PROPERTY(bool canApply READ canApply NOTIFY serverChanged)
  Q_PROPERTY(QString defaultServer READ defaultServer CONSTANT)
  Q_PROPERTY(QVariantList modelRows READ modelRowList NOTIFY modelsChanged)
  Q_PROPERTY(QString modelsError READ modelsErrorText NOTIFY modelsChanged)
  Q_PROPERTY(QVariantList tokenRows READ tokenRowList NOTIFY tokensChanged)
  Q_PROPERTY(QString tokensError READ tokensErrorText NOTIFY tokensChanged)
  Q_PROPERTY(QString currentWorkspace READ currentWorkspace NOTIFY identityChanged)
  Q_PROPERTY(QString connectedAs READ connectedAs NOTIFY identityChanged)
  Q_PROPERTY(bool identityKnown READ identityKnown NOTIFY identityChanged)
  Q_PROPERTY(velmora::kit::settings::ModelEditorModel* editor READ editor NOTIFY editorChanged)

 public:
  // For QML: the page sets `workspace` and `bar`, and the page starts once both are there.
  explicit SettingsModel(QObject* parent = nullptr);
  // Starts at once: the first load runs when signed in.
  explicit SettingsModel(SettingsAccess access, QObject* parent = nullptr);
  ~SettingsModel() override;

  accounts::WorkspaceModel* workspace() const;
  void setWorkspace(accounts::WorkspaceModel* workspace);
  sync::SyncControl* bar() const;
  void setBar(sync::SyncControl* bar);

  const QString& serverDraft() const { return serverDraft_; }
  // Any edit takes the last refusal away.
  void setServerDraft(const QString& draft);
  const std::optional<QString>& serverError() const { return serverError_; }
  bool canApply() const;
  static QString defaultServer();

  const std::vector<api::ModelConnection>& models() const { return models_.rows; }
  const std::optional<QString>& modelsError() const { return models_.error; }
  const std::vector<api::TokenSummary>& tokens() const { return tokens_.rows; }
  const std::optional<QString>& tokensError() const { return tokens_.error; }
  const std::optional<api::ProviderCatalog>& catalog() const { return catalog_; }
  ModelEditorModel* editor() const { return editor_; }
  // The Workspace card's first rows: the account's workspace and principal once loaded.
  QString currentWorkspace() const;
  QString connectedAs() const;
  bool identityKnown() const;

  // Checks the draft and, when it is a good address, makes it the server.
  Q_INVOKABLE void applyServer();
  // Loads the connections, then the tokens, then the catalogue while there is none.
  Q_INVOKABLE void reload() { reloadTask(); }
  QCoro::Task<> reloadTask();
  // The account model republished who is signed in where: a changed key loads again.
  Q_INVOKABLE void followAccount();
  // The server address in force changed. Its rows and catalogue go at once; the next load
  // waits for the account model to follow, so no request carries the old server's sign-in.
  Q_INVOKABLE void followServer();
  // Each action below runs only after the user confirmed it.
  Q_INVOKABLE void disconnect(int role) { disconnectTask(static_cast<api::ModelRole>(role)); }
  QCoro::Task<> disconnectTask(api::ModelRole role);
  Q_INVOKABLE void revoke(const QString& prefix) { revokeTask(prefix); }
  QCoro::Task<> revokeTask(QString prefix);
  // Opens the model editor sheet for the role (nothing while one is open).
  Q_INVOKABLE void edit(int role);
  Q_INVOKABLE void closeEditor();
  // The service's settings web page (tokens, Slack).
  Q_INVOKABLE void openSettingsWebPage();

 signals:
  void accessChanged();
  void serverChanged();
  void modelsChanged();
  void tokensChanged();
  void editorChanged();
  void identityChanged();
  void openUrlRequested(const QUrl& url);

 private:
  struct Key {
    bool signedIn = false;
    QString server;
    std::optional<QString> activeId;
    bool operator==(const Key&) const = default;
  };

  void start();
  Key currentKey() const;
  QString serverErrorText() const { return serverError_.value_or(QString()); }
  QString modelsErrorText() const { return models_.error.value_or(QString()); }
  QString tokensErrorText() const { return tokens_.error.value_or(QString()); }
  QVariantList modelRowList() const;
  QVariantList tokenRowList() const;
  QCoro::Task<> loadCatalog();

  SettingsAccess access_;
  QPointer<accounts::WorkspaceModel> workspace_;
  QPointer<sync::SyncControl> bar_;
  bool started_ = false;
  Key key_;
  async::CancelToken keyCancel_;  // fires when the key changes: its loads are stale
  std::uint64_t keyGeneration_ = 0;
  std::uint64_t serverGeneration_ = 0;
  std::uint64_t reloadsStarted_ = 0;
  bool catalogLoading_ = false;
  bool awaitingAccount_ = false;

  QString serverDraft_;
  std::optional<QString> serverError_;
  LoadedList<api::ModelConnection> models_;
  LoadedList<api::TokenSummary> tokens_;
  std::optional<api::ProviderCatalog> catalog_;
  QPointer<ModelEditorModel> editor_;
  async::Lifetime lifetime_;  // last: ended first
};

}  // namespace velmora::kit::settings
