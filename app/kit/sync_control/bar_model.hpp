#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "kit/accounts/sign_in_block.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/cli/allow_status.hpp"
#include "kit/cli/cli_environment.hpp"
#include "kit/cli/cli_runner.hpp"
#include "kit/cli/login_prompt.hpp"
#include "kit/cli_records/sync_report.hpp"
#include "kit/program/program.hpp"
#include "kit/sync/idle_debouncer.hpp"
#include "kit/sync/notification_throttle.hpp"
#include "kit/sync/sync_state.hpp"
#include "kit/sync_control/bar_config.hpp"
#include "kit/sync_control/bar_settings.hpp"
#include "kit/sync_control/opt_in_commands.hpp"
#include "kit/sync_seam/sync_control.hpp"
#include "kit/synced_sessions/session_ledger.hpp"

namespace velmora::kit::files {
class SettingsFile;
}  // namespace velmora::kit::files
namespace velmora::kit::accounts {
class KeyringWorker;
struct SavedWorkspace;
}  // namespace velmora::kit::accounts
namespace velmora::kit::platform {
class LoginItem;
class Notifier;
class Prompter;
class UrlOpener;
}  // namespace velmora::kit::platform
namespace velmora::kit::sync {
class SessionWatcher;
}  // namespace velmora::kit::sync
namespace velmora::kit::tray {
struct MenuCommand;
struct MenuInput;
}  // namespace velmora::kit::tray

namespace velmora::kit::events {
class AppEvents;
}  // namespace velmora::kit::events

// The tray's sync controller: runs the velmora program to sync (on request, on a schedule
// and when transcripts go quiet), keeps the sync state, the opted-in repositories and the
// app's sessions ledger, and carries out the repository, sign-in, program-path and
// login-item actions. Lives on the main thread; every run is a coroutine there.
namespace velmora::kit::sync_control {

// What the model works with; the app makes these before it.
struct BarServices {
  events::AppEvents& events;
  accounts::KeyringWorker& keyring;
  platform::Prompter& prompter;
  platform::UrlOpener& opener;
  platform::LoginItem& loginItem;
  platform::Notifier* notifier = nullptr;  // none: no notifications are shown
};

struct BarOptions {
  QString settingsPath;               // the app's settings file
  // The settings file as judged (it outlives the model), whose problems the model shows;
  // none: no problem to show.
  const files::SettingsFile* settingsFile = nullptr;
  QString home;                       // the user's home folder
  QString ledgerPath;                 // the app's sessions ledger
  std::optional<QString> bundledCLI;  // the program installed with the app
  cli::Environment environment;       // the app's own process environment
  Clock clock = systemNow;
  StartTicker startTicker = startQtTicker;
  BarConfig config;
  // A run on canned answers (--api-fixtures): the program runs only commands that read
  // this computer, so nothing reaches the service and no file of the user's changes.
  bool cannedAnswers = false;

  // What the running app uses: its settings file as judged, home, ledger, environment and bundle.
  static BarOptions forThisProcess(const files::SettingsFile& settings);
  // The settings file to use, and what to say about it.
  void takeSettings(const files::SettingsFile& settings);
};

// The base is named in full: QML's type registry knows the base by the name written here.
class BarModel : public velmora::kit::sync::SyncControl {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(velmora::kit::sync::SyncPhase::Kind phase READ phaseKind NOTIFY syncStateChanged)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY syncStateChanged)
  Q_PROPERTY(bool needsSignIn READ needsSignIn NOTIFY syncStateChanged)
  Q_PROPERTY(QString projectsError READ projectsErrorText NOTIFY projectsUpdated)
  Q_PROPERTY(int projectCount READ projectCount NOTIFY projectsUpdated)
  Q_PROPERTY(bool signingIn READ signingIn NOTIFY signInChanged)
  Q_PROPERTY(QString loginCode READ loginCode NOTIFY signInChanged)
  Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
  Q_PROPERTY(QString launchAtLoginError READ launchAtLoginErrorText NOTIFY launchAtLoginChanged)
  Q_PROPERTY(int pendingFiles READ pendingFiles NOTIFY liveSyncStatusChanged)
  Q_PROPERTY(QStringList watchedRoots READ watchedRoots NOTIFY liveSyncStatusChanged)
  Q_PROPERTY(QVariantMap failedFiles READ failedFilesMap NOTIFY syncStateChanged)
  // The held groups of the last sync: workspace, sessions, denied and message each.
  Q_PROPERTY(QVariantList held READ heldList NOTIFY syncStateChanged)
  Q_PROPERTY(bool autoSync READ autoSync WRITE setAutoSync NOTIFY settingsChanged)
  Q_PROPERTY(bool liveSync READ liveSync WRITE setLiveSync NOTIFY settingsChanged)
  Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY settingsChanged)
  Q_PROPERTY(bool notifications READ notifications WRITE setNotifications NOTIFY settingsChanged)
  Q_PROPERTY(QString serverURLText READ serverURLText WRITE setServerURLText NOTIFY settingsChanged)
  Q_PROPERTY(QUrl serverURL READ serverURL NOTIFY settingsChanged)
  Q_PROPERTY(QString serverURLProblem READ serverURLProblem NOTIFY settingsChanged)
  // Why the user's settings file could not be read or saved; empty when all is well.
  Q_PROPERTY(QString settingsProblem READ settingsProblem NOTIFY settingsProblemChanged)
  Q_PROPERTY(QUrl sessionsURL READ sessionsURL NOTIFY settingsChanged)
  Q_PROPERTY(QString cliPath READ cliPathText NOTIFY cliPathChanged)
  Q_PROPERTY(QString cliPlace READ cliPlace NOTIFY cliPathChanged)
  Q_PROPERTY(QString cliPathLabel READ cliPathLabel NOTIFY cliPathChanged)

 public:
  BarModel(BarServices services, BarOptions options, QObject* parent = nullptr);
  ~BarModel() override;

  program::Program& program() override { return program_; }

  // State.
  const sync::SyncState& state() const override { return state_; }
  sync::SyncPhase::Kind phaseKind() const { return state_.phase.kind; }
  QString errorMessage() const { return state_.errorMessage().value_or(QString()); }
  bool needsSignIn() const { return state_.needsSignIn; }
  const std::vector<cli::SyncedProject>& projects() const override { return projects_; }
  int projectCount() const { return static_cast<int>(projects_.size()); }
  const std::optional<QString>& projectsError() const { return projectsError_; }
  QString projectsErrorText() const { return projectsError_.value_or(QString()); }
  const std::vector<cli::HeldSessions>& held() const { return held_; }
  QVariantList heldList() const;
  const std::optional<cli::LoginPrompt>& loginPrompt() const { return loginPrompt_; }
  QString loginCode() const { return loginPrompt_ ? loginPrompt_->userCode : QString(); }
  bool signingIn() const { return signingIn_; }
  bool launchAtLogin() const { return launchAtLogin_; }
  const std::optional<QString>& launchAtLoginError() const { return launchAtLoginError_; }
  QString launchAtLoginErrorText() const { return launchAtLoginError_.value_or(QString()); }
  const sessions::SessionLedger& ledger() const override { return ledger_; }
  int pendingFiles() const override { return pendingFiles_; }
  const QStringList& watchedRoots() const override { return watchedRoots_; }
  const std::map<QString, QString>& failedFiles() const override { return failedFiles_; }
  QVariantMap failedFilesMap() const;
  // When the last sync run started, whatever its outcome.
  const std::optional<QDateTime>& lastSyncAttemptAt() const { return lastSyncAttemptAt_; }
  // Whether sync runs may still name transcripts with --session.
  bool cliSupportsSessionFlag() const { return cliSupportsSessionFlag_; }

  // Settings; each setter stores the value and applies it.
  bool autoSync() const { return autoSync_; }
  void setAutoSync(bool on);
  bool liveSync() const { return liveSync_; }
  void setLiveSync(bool on);
  bool paused() const override { return paused_; }
  void setPaused(bool on);
  bool notifications() const { return notifications_; }
  void setNotifications(bool on);
  const QString& serverURLText() const override { return program_.serverText(); }
  void setServerURLText(const QString& text) override;

  QString settingsProblem() const;

  // Derived at every read.
  QUrl serverURL() const;
  QString serverURLProblem() const;
  QUrl sessionsURL() const;
  std::optional<QString> cliPath() const { return program_.path(); }
  QString cliPathText() const { return cliPath().value_or(QString()); }
  // "not found", or the path ("~" for the home folder).
  QString cliPlace() const;
  // "CLI: " and the place.
  QString cliPathLabel() const { return QStringLiteral("CLI: ") + cliPlace(); }

  // The program's refusal and one run of it (program::Program::refusal and run).
  std::optional<QString> cliRefusal(const QStringList& arguments) const { return program_.refusal(arguments); }
  QCoro::Task<RunOutcome> runCLI(QStringList arguments, cli::StderrLineCallback onStderrLine = {},
                                 std::shared_ptr<cli::CLIProcess> handle = {}, bool handoff = true) {
    return program_.run(std::move(arguments), std::move(onStderrLine), std::move(handle), handoff);
  }

  // Starts a sync (files: those transcripts; none: a full sync), or queues it behind the run going on.
  Q_INVOKABLE void syncNow(const QStringList& files = {}, bool userInitiated = false) override;
  // Stops the sync run going on (its child gets SIGTERM) and drops what was queued behind it;
  // the state goes back to idle without an error. A reading of the repositories going on is
  // stopped with it.
  Q_INVOKABLE void cancelSync();
  // The app is quitting: every run of the program is asked to end and no new one starts.
  void stopRuns() { program_.stopRuns(); }
  // A run of the program is still going.
  bool runsLeft() const { return program_.runsLeft(); }
  // Reads the opted-in repositories again (the program's answer, else the opt-in file). One
  // reading runs at a time: asked while one runs, that one reads once more when it ends, and
  // this ends with it.
  QCoro::Task<> refreshProjects();
  // Tells the program the default workspace (none clears it), then reads the repositories again.
  QCoro::Task<> recordDefaultWorkspace(std::optional<QString> id);
  // Asks before the default workspace changes; true: go ahead.
  QCoro::Task<bool> confirmDefaultChange(std::optional<QString> id);

  // Live sync and the schedule, as their timers call them.
  void scheduleTick();
  void flushQuietFiles();
  // A transcript under the watched folders was written.
  void transcriptChanged(const QString& path);

  // Repository actions; each ends by announcing that the projects changed.
  Q_INVOKABLE void addProject();
  Q_INVOKABLE void chooseAndAllow(const QString& path) override;
  void setAllowed(const QString& path, bool allow, const std::optional<QString>& workspace) override;
  Q_INVOKABLE void removeProject(const QString& path) { setAllowed(path, false, std::nullopt); }
  void pin(const cli::SyncedProject& project, const QString& checkout, const QString& workspace) override;
  void setWorkspace(const cli::SyncedProject& project, const QString& workspace) override;
  // The workspace chosen for a new repository, in the order given; none when cancelled.
  QCoro::Task<std::optional<QString>> askWorkspace(QString path, std::vector<accounts::SavedWorkspace> workspaces);

  // The program's own sign-in, and the full sync once the app has adopted it.
  Q_INVOKABLE void signIn();
  Q_INVOKABLE void cancelSignIn();
  Q_INVOKABLE void openSignInPage();
  void syncAfterSignIn();
  // The app could not take the program's new sign-in over: `why` is shown, and no sync follows.
  void cliSignInNotTaken(const QString& why);
  // What the tray says of the sign-in between syncs, read afresh from the saved sign-ins and the
  // program's: why the one there cannot be used, or that none is on record. Both none while a
  // sync would go as someone.
  const std::optional<accounts::SignInBlock>& signInBlock() const { return signInBlock_; }
  bool signedOut() const { return signedOut_; }
  QCoro::Task<> readSignInTask();

  Q_INVOKABLE void chooseCLI();
  Q_INVOKABLE void resetCLI();
  Q_INVOKABLE void setLaunchAtLogin(bool on);

  // What the tray menu shows of this model.
  void fillMenu(tray::MenuInput& input, const QDateTime& now, const QLocale& locale = QLocale()) const;
  // Carries out a menu choice that belongs to this model; false for the others.
  bool perform(const tray::MenuCommand& command);

 signals:
  // Besides the sync state, projects, live sync status and settings signals of SyncControl.
  void signInChanged();
  void launchAtLoginChanged();
  // The program path may have changed: whoever runs it reads `cliPath` again.
  void cliPathChanged();
  // Every transcript folder is watched (after live sync was turned on).
  void liveSyncReady();
  // A run of the program has ended.
  void runEnded();
  // The settings file could not be read or saved (`settingsProblem`).
  void settingsProblemChanged();
  // Any of the above.
  void changed();

 private:
  struct SyncRequest {
    QStringList files;
  };

  void announce(void (BarModel::*signal)());
  void setState(const sync::SyncState& state);
  void startTask(QCoro::Task<> task);
  QCoro::Task<> runSync(QStringList files);
  QCoro::Task<> finishSync(RunOutcome outcome, QStringList files, bool cancelled);
  // The state, held sessions, ledger, failed files and notices after a run that was not cancelled.
  void recordSync(const RunOutcome& outcome, const QStringList& files);
  void recordReport(const cli::SyncReport& report);
  // The state and ledger after a run the user stopped: what it sent before it stopped stands.
  void recordCancelled(const RunOutcome& outcome);
  // The run found another sync going on and sent nothing: what it was for waits, and is
  // asked for again a while later.
  void deferToAnotherSync(const QStringList& files);
  void retryAfterAnotherSync();
  // What was asked for during a run: a full sync, else (unless paused) the queued files.
  void startWhatWaits();
  void recordInLedger(const cli::SyncReport& report);
  void notifyUploads(const cli::SyncReport& report);
  void notifyFailure();
  void post(const QString& title, const QString& body);
  void readOptInFile();
  void readStatus(const RunOutcome& outcome);
  QCoro::Task<> chooseAndAllowTask(QString path);
  QCoro::Task<> addProjectTask();
  QCoro::Task<> runProjectCommand(QStringList arguments, bool optingIn);
  QCoro::Task<> signInTask(std::shared_ptr<cli::CLIProcess> handle);
  void endSignIn(const std::shared_ptr<cli::CLIProcess>& handle, const RunOutcome& outcome);
  void followSignIn();
  void setSignInBlock(const std::optional<accounts::SignInBlock>& block);
  void promptArrived(const std::shared_ptr<cli::CLIProcess>& handle, const cli::LoginPrompt& prompt);
  void finishSignInWait();
  QCoro::Task<> chooseCLITask();
  void programPathChanged();
  void scheduleTimer();
  void configureWatcher();
  void startWatcher();
  void watchNewRoots();
  void setPendingFiles(int count);

  BarServices services_;
  BarOptions options_;
  BarSettings settings_;
  program::Program program_;

  sync::SyncState state_;
  std::vector<cli::SyncedProject> projects_;
  std::optional<QString> projectsError_;
  std::vector<cli::HeldSessions> held_;
  std::optional<cli::LoginPrompt> loginPrompt_;
  bool signingIn_ = false;
  bool launchAtLogin_ = false;
  std::optional<QString> launchAtLoginError_;
  sessions::SessionLedger ledger_;
  int pendingFiles_ = 0;
  QStringList watchedRoots_;
  std::map<QString, QString> failedFiles_;
  bool autoSync_ = false;
  bool liveSync_ = true;
  bool paused_ = false;
  bool notifications_ = true;

  std::unique_ptr<Ticker> timer_;
  std::unique_ptr<Ticker> liveTimer_;
  std::shared_ptr<cli::CLIProcess> loginProcess_;
  std::shared_ptr<cli::CLIProcess> syncProcess_;  // the sync run going on
  std::shared_ptr<cli::CLIProcess> statusProcess_;  // the reading of the repositories going on
  bool statusWanted_ = false;  // asked for while one ran: it reads once more
  async::CancelToken statusEnded_;  // fires when the readings going on have ended
  sync::IdleDebouncer debouncer_;
  sync::NotificationThrottle throttle_;
  std::unique_ptr<sync::SessionWatcher> watcher_;
  bool cliSupportsSessionFlag_ = true;
  std::set<QString> queuedFiles_;
  bool fullSyncWanted_ = false;
  bool fullSyncOwed_ = false;  // the watcher missed changes while syncing was paused
  std::optional<QDateTime> lastSyncAttemptAt_;
  std::optional<QString> defaultWorkspaceFailure_;
  std::optional<QMetaObject::Connection> signInSyncObserver_;
  std::optional<accounts::SignInBlock> signInBlock_;
  bool signedOut_ = false;
  std::unique_ptr<Ticker> signInSyncTimeout_;
  std::unique_ptr<Ticker> anotherSyncRetry_;
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::sync_control
