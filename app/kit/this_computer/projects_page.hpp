#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <vector>

#include "kit/accounts/saved_workspace.hpp"
#include "kit/cli/allow_status.hpp"
#include "kit/synced_sessions/repo_summary.hpp"
#include "kit/this_computer/sessions_model.hpp"

namespace velmora::kit::this_computer {

// What the Projects & Sync page draws of the local repositories: one entry per repository
// that a local session names, joined with its opted-in project, with the project's workspace
// choices, route hint and pin targets; and the page's changes, carried to the sync
// controller. Recomputed whenever the sessions, the projects or the workspaces change.
class ProjectsPage : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmora::kit::this_computer::SessionsModel* sessions READ sessions WRITE setSessions NOTIFY sessionsChanged)
  Q_PROPERTY(QVariantList workspaces READ workspaces WRITE setWorkspaces NOTIFY workspacesChanged)
  Q_PROPERTY(QVariantList repos READ repos NOTIFY reposChanged)
  Q_PROPERTY(QString liveSyncNote READ liveSyncNote NOTIFY liveSyncNoteChanged)

 public:
  explicit ProjectsPage(QObject* parent = nullptr);

  SessionsModel* sessions() const { return sessions_; }
  void setSessions(SessionsModel* sessions);
  const QVariantList& workspaces() const { return workspaces_; }
  void setWorkspaces(const QVariantList& workspaces);
  const QVariantList& repos() const { return repos_; }
  QString liveSyncNote() const;

  // The repository's switch: on opts it in (asking for the workspace when there are
  // several), off opts it out.
  Q_INVOKABLE void setOptedIn(const QString& path, bool on);
  // The Workspace picker's choice for the project at `path`, passed on unchanged.
  Q_INVOKABLE void setWorkspace(const QString& path, const QString& value);
  // A pin menu's choice: pins `folder` of the project at `path` to `workspace`.
  Q_INVOKABLE void pin(const QString& path, const QString& folder, const QString& workspace);

  // One entry of `repos`; pure, for the page and its tests.
  static QVariantMap entry(const sessions::RepoSummary& repo, const cli::SyncedProject* project,
                           const std::vector<accounts::SavedWorkspace>& workspaces, const QString& home);

 signals:
  void sessionsChanged();
  void workspacesChanged();
  void reposChanged();
  void liveSyncNoteChanged();

 private:
  void rebuild();
  const cli::SyncedProject* projectAt(const QString& path) const;

  QPointer<SessionsModel> sessions_;
  QVariantList workspaces_;
  std::vector<accounts::SavedWorkspace> saved_;
  QVariantList repos_;
  QMetaObject::Connection sessionsWatch_;
  QMetaObject::Connection projectsWatch_;
  QMetaObject::Connection liveWatch_;
};

}  // namespace velmora::kit::this_computer
