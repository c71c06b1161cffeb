#pragma once

#include <QSignalSpy>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/accounts/workspace_host.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/testing/platform_doubles.hpp"

// A workspace model over in-memory keyring items, a settings file in a temporary folder, a
// scripted network and a host that records what it is asked.
namespace velmora::kit::testing {

class RecordingWorkspaceHost final : public accounts::WorkspaceHost {
 public:
  QUrl serverURL() const override { return server; }
  QCoro::Task<bool> confirmDefaultChange(std::optional<QString> id) override;
  QCoro::Task<> recordDefaultWorkspace(std::optional<QString> id) override;
  void cliSignInNotTaken(const QString& why) override { notTaken.push_back(why); }

  QUrl server{QStringLiteral("https://api.test/")};
  std::deque<bool> answers;  // none left: yes
  std::vector<std::optional<QString>> asked;
  std::vector<std::optional<QString>> recorded;
  std::vector<QString> notTaken;
};

class WorkspaceRig {
 public:
  WorkspaceRig();
  ~WorkspaceRig();

  // Makes the model and waits until it shows the saved sign-ins (and settled the migration).
  accounts::WorkspaceModel& make(accounts::WorkspaceModelOptions options = {});
  // The model signed in to one workspace of `server`, its requests going over the network.
  accounts::WorkspaceModel& makeSignedInOver(const QUrl& server, const QString& token = QStringLiteral("tok-1"));
  // Saves a workspace's token in the directory of the host's server.
  void save(const QString& id, const QString& name, const QString& token, bool activate);
  void saveUnlabelled(const QString& token);
  void setDefault(const std::optional<QString>& id, bool chosen);
  void markCLIChecked();
  // Runs a job on the worker, waiting for it: the directory as the worker sees it.
  accounts::WorkspaceSnapshot directory();
  bool cliChecked();
  // The app's keyring account of a workspace on the host's server ("" : the unlabelled one).
  QString account(const QString& id = {}) const;
  // The program's own keyring item of the host's server, as the memory stores name it.
  QString cliAccount() const;
  // Counts the app-wide announcements from now on.
  void resetCounts();
  int announcements() const { return static_cast<int>(announced->count()); }

  QTemporaryDir folder;
  MemoryStores stores;
  std::unique_ptr<accounts::KeyringWorker> worker;
  RecordingWorkspaceHost host;
  events::AppEvents events;
  RecordingUrlOpener opener;
  std::shared_ptr<ScriptedTransport> network = std::make_shared<ScriptedTransport>();
  std::unique_ptr<accounts::WorkspaceModel> model;
  std::unique_ptr<QSignalSpy> announced;
};

// A GET /v1/me body for a workspace.
QByteArray meBody(const QString& workspaceId, const QString& workspaceName);

}  // namespace velmora::kit::testing
