/*
 * Builds the sync controller from its options and stored settings, and applies later changes to
 * those settings. Construction loads the flags, server text, program path and ledger before it
 * starts the timers and the watcher, and leaves the first reading of the repositories to the event
 * loop. The setters store a value, put it into effect and then announce it, so that listeners read
 * the new one.
 */
#include "kit/sync_control/bar_model.hpp"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

#include "kit/cli/cli_locator.hpp"
#include "kit/events/app_events.hpp"
#include "kit/files/settings_file.hpp"
#include "kit/platform/login_item.hpp"
#include "kit/sync/session_watcher.hpp"
#include "kit/sync_control/log.hpp"
#include "kit/program/server_address.hpp"

namespace velmora::kit::sync_control {
namespace {

program::ProgramOptions programOptions(const BarOptions& options) {
  return {.home = options.home,
          .bundledCLI = options.bundledCLI,
          .environment = options.environment,
          .cannedAnswers = options.cannedAnswers,
          .longRunDeadline = options.config.longRunDeadline,
          .commandDeadline = options.config.commandDeadline};
}

}  // namespace

BarOptions BarOptions::forThisProcess(const files::SettingsFile& settings) {
  BarOptions options;
  options.takeSettings(settings);
  options.home = QDir::homePath();
  options.ledgerPath = sessions::SessionLedger::defaultPath();
  options.bundledCLI = cli::CLILocator::bundledPath(QCoreApplication::applicationDirPath());
  options.environment = cli::CLIEnvironment::current();
  return options;
}

// Sets path and pointer together, so that the settings the model loads and the problems it shows
// belong to the same file.
void BarOptions::takeSettings(const files::SettingsFile& settings) {
  settingsPath = settings.path();
  settingsFile = &settings;
}

// `options` is moved from first, so settings_, program_ and throttle_ are built from the options_
// member. This rests on the order in which the header declares the fields.
BarModel::BarModel(BarServices services, BarOptions options, QObject* parent)
    : SyncControl(parent),
      services_(services),
      options_(std::move(options)),
      settings_(options_.settingsPath),
      program_(services_.keyring, programOptions(options_)),
      throttle_(options_.config.uploadNoticeInterval, options_.config.errorNoticeInterval) {
  debouncer_.idle = options_.config.idle;
  if (options_.settingsFile) {
    connect(options_.settingsFile, &files::SettingsFile::problemChanged, this,
            [this] { announce(&BarModel::settingsProblemChanged); });
  }
  // The stored values are taken as they are: none of their side effects, nothing written back.
  autoSync_ = settings_.flag(SettingKey::autoSync);
  liveSync_ = settings_.flag(SettingKey::liveSync);
  paused_ = settings_.flag(SettingKey::paused);
  notifications_ = settings_.flag(SettingKey::notifications);
  program_.setServerText(settings_.serverURLText());
  program_.setChosenPath(settings_.cliPath());
  ledger_ = sessions::SessionLedger::load(options_.ledgerPath);
  launchAtLogin_ = services_.loginItem.isEnabled();
  connect(&program_, &program::Program::runEnded, this, &BarModel::runEnded);
  // This and configureWatcher read the flags loaded above; with a flag off, its timer is not
  // started.
  scheduleTimer();
  configureWatcher();
  followSignIn();
  // From the event loop, so that whoever made the model has connected to it by then.
  QMetaObject::invokeMethod(this, [this] { startTask(refreshProjects()); }, Qt::QueuedConnection);
}

BarModel::~BarModel() {
  // The lifetime ends while the fields still exist, since coroutines left running by startTask
  // check it after each suspension before they touch the model.
  lifetime_.end();
  if (signInSyncObserver_) disconnect(*signInSyncObserver_);
}

QString BarModel::settingsProblem() const {
  return options_.settingsFile ? options_.settingsFile->problem().value_or(QString()) : QString();
}

// Directly connected handlers run inside this call, the specific signal's before those of
// `changed`, so fields must hold their new values by now.
void BarModel::announce(void (BarModel::*signal)()) {
  (this->*signal)();
  emit changed();
}

void BarModel::setState(const sync::SyncState& state) {
  state_ = state;
  announce(&BarModel::syncStateChanged);
}

void BarModel::startTask(QCoro::Task<> task) {
  // The coroutine runs on by itself once its task object goes; it checks `lifetime_` after
  // every suspension.
  Q_UNUSED(task);
}

QVariantList BarModel::heldList() const {
  QVariantList list;
  for (const auto& group : held_) {
    list.append(QVariantMap{{QStringLiteral("workspace"), group.workspace},
                            {QStringLiteral("sessions"), QVariant::fromValue(group.sessions)},
                            {QStringLiteral("denied"), group.denied},
                            {QStringLiteral("message"), group.message()}});
  }
  return list;
}

QVariantMap BarModel::failedFilesMap() const {
  QVariantMap map;
  for (const auto& [path, message] : failedFiles_) map.insert(path, message);
  return map;
}

// scheduleTimer reads autoSync_, so the field is set first. Setting the same value again still
// restarts the tick from zero.
void BarModel::setAutoSync(bool on) {
  settings_.setFlag(SettingKey::autoSync, on);
  autoSync_ = on;
  scheduleTimer();
  announce(&BarModel::settingsChanged);
}

void BarModel::setLiveSync(bool on) {
  settings_.setFlag(SettingKey::liveSync, on);
  liveSync_ = on;
  configureWatcher();
  announce(&BarModel::settingsChanged);
}

void BarModel::setPaused(bool on) {
  settings_.setFlag(SettingKey::paused, on);
  paused_ = on;
  announce(&BarModel::settingsChanged);
  // Pausing stops no run and no timer here: scheduleTick and flushQuietFiles check the flag
  // themselves, and changed transcripts go on gathering.
  if (on) return;
  if (fullSyncOwed_) {
    fullSyncOwed_ = false;
    // A full sync takes in the queued transcripts: with two queued and a full sync owed, resuming
    // makes one call without files.
    queuedFiles_.clear();
    syncNow();
  } else if (!queuedFiles_.empty()) {
    // Copied out and cleared before the call, so that files syncNow may queue again are not wiped
    // afterwards.
    const QStringList files(queuedFiles_.begin(), queuedFiles_.end());
    queuedFiles_.clear();
    syncNow(files);
  }
}

void BarModel::setNotifications(bool on) {
  settings_.setFlag(SettingKey::notifications, on);
  notifications_ = on;
  announce(&BarModel::settingsChanged);
}

// The text is stored and passed on unchecked. The address and its problem are asked of the program
// at each read, so this one announcement refreshes both.
void BarModel::setServerURLText(const QString& text) {
  settings_.setServerURLText(text);
  program_.setServerText(text);
  announce(&BarModel::settingsChanged);
}

QUrl BarModel::serverURL() const { return program_.serverURL(); }

QString BarModel::serverURLProblem() const { return program_.serverProblem().value_or(QString()); }

QUrl BarModel::sessionsURL() const { return program::sessionsURL(serverURL()); }

QString BarModel::cliPlace() const {
  const auto path = cliPath();
  if (!path) return QStringLiteral("not found");
  // The path is wrapped as a project only to borrow its way of shortening the home folder.
  return cli::SyncedProject::rootOnly(*path).displayPath(options_.home);
}

}  // namespace velmora::kit::sync_control
