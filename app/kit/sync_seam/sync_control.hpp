#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <map>
#include <optional>
#include <vector>

#include "kit/cli/allow_status.hpp"
#include "kit/sync/sync_state.hpp"
#include "kit/synced_sessions/session_ledger.hpp"

namespace velmora::kit::program {
class Program;
}  // namespace velmora::kit::program

// What the pages and the window ask of the tray's sync controller: the program it runs,
// the sync state with its pause switch, the opted-in repositories and their actions, what
// the syncs recorded, and the server address as the user typed it. The controller is this
// object; a page takes it without knowing how syncs run.
namespace velmora::kit::sync {

class SyncControl : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")

 public:
  using QObject::QObject;

  // The app's one program, with the server it is pointed at.
  virtual program::Program& program() = 0;

  virtual const SyncState& state() const = 0;
  virtual bool paused() const = 0;
  // Starts a sync (files: those transcripts; none: a full sync), or queues it behind the run going on.
  virtual void syncNow(const QStringList& files = {}, bool userInitiated = false) = 0;

  // The opted-in repositories; each action ends by announcing that they changed.
  virtual const std::vector<cli::SyncedProject>& projects() const = 0;
  virtual void chooseAndAllow(const QString& path) = 0;
  virtual void setAllowed(const QString& path, bool allow, const std::optional<QString>& workspace) = 0;
  virtual void pin(const cli::SyncedProject& project, const QString& checkout, const QString& workspace) = 0;
  virtual void setWorkspace(const cli::SyncedProject& project, const QString& workspace) = 0;

  // What the syncs recorded: the app's sessions ledger and the transcripts whose last sync failed.
  virtual const sessions::SessionLedger& ledger() const = 0;
  virtual const std::map<QString, QString>& failedFiles() const = 0;
  // Live sync: the folders watched and the transcripts waiting to go quiet.
  virtual const QStringList& watchedRoots() const = 0;
  virtual int pendingFiles() const = 0;

  // The server address as typed; a new one is stored and announced with the settings.
  virtual const QString& serverURLText() const = 0;
  virtual void setServerURLText(const QString& text) = 0;

 signals:
  void syncStateChanged();
  void projectsUpdated();
  void liveSyncStatusChanged();
  void settingsChanged();
};

}  // namespace velmora::kit::sync
