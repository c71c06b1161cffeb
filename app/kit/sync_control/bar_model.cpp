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
#include "kit/sync_control/server_address.hpp"

namespace velmora::kit::bar {

BarOptions BarOptions::forThisProcess(const files::SettingsFile& settings) {
  BarOptions options;
  options.takeSettings(settings);
  options.home = QDir::homePath();
  options.ledgerPath = sessions::SessionLedger::defaultPath();
  options.bundledCLI = cli::CLILocator::bundledPath(QCoreApplication::applicationDirPath());
  options.environment = cli::CLIEnvironment::current();
  return options;
}

void BarOptions::takeSettings(const files::SettingsFile& settings) {
  settingsPath = settings.path();
  settingsProblem = settings.problem();
}

BarModel::BarModel(BarServices services, BarOptions options, QObject* parent)
    : QObject(parent),
      services_(services),
      options_(std::move(options)),
      settings_(options_.settingsPath),
      throttle_(options_.config.uploadNoticeInterval, options_.config.errorNoticeInterval) {
  debouncer_.idle = options_.config.idle;
  if (options_.settingsProblem) qCWarning(lcBarSync, "%s", qPrintable(*options_.settingsProblem));
  // The stored values are taken as they are: none of their side effects, nothing written back.
  autoSync_ = settings_.flag(SettingKey::autoSync);
  liveSync_ = settings_.flag(SettingKey::liveSync);
  paused_ = settings_.flag(SettingKey::paused);
  notifications_ = settings_.flag(SettingKey::notifications);
  serverURLText_ = settings_.serverURLText();
  ledger_ = sessions::SessionLedger::load(options_.ledgerPath);
  launchAtLogin_ = services_.loginItem.isEnabled();
  scheduleTimer();
  configureWatcher();
  // From the event loop, so that whoever made the model has connected to it by then.
  QMetaObject::invokeMethod(this, [this] { startTask(refreshProjects()); }, Qt::QueuedConnection);
}

// A child that outlived the quit's grace goes now: nothing would be left to end it later.
BarModel::~BarModel() {
  lifetime_.end();
  if (signInSyncObserver_) disconnect(*signInSyncObserver_);
  for (const auto& run : runs_) {
    if (const auto handle = run.lock()) handle->kill();
  }
}

void BarModel::stopRuns() {
  runsStopped_ = true;
  for (const auto& run : runs_) {
    if (const auto handle = run.lock()) handle->terminate();
  }
}

bool BarModel::runsLeft() const {
  return std::any_of(runs_.begin(), runs_.end(), [](const std::weak_ptr<cli::CLIProcess>& run) {
    const auto handle = run.lock();
    return handle && handle->isRunning();
  });
}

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

void BarModel::keepHandle(const std::shared_ptr<cli::CLIProcess>& handle) {
  std::erase_if(runs_, [](const std::weak_ptr<cli::CLIProcess>& run) { return run.expired(); });
  runs_.push_back(handle);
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
  if (on) return;
  if (fullSyncOwed_) {
    fullSyncOwed_ = false;
    queuedFiles_.clear();
    syncNow();
  } else if (!queuedFiles_.empty()) {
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

void BarModel::setServerURLText(const QString& text) {
  settings_.setServerURLText(text);
  serverURLText_ = text;
  announce(&BarModel::settingsChanged);
}

QUrl BarModel::serverURL() const { return serverAddress(serverURLText_).url; }

QString BarModel::serverURLProblem() const { return serverAddress(serverURLText_).problem.value_or(QString()); }

QUrl BarModel::sessionsURL() const { return bar::sessionsURL(serverURL()); }

std::optional<QString> BarModel::cliPath() const {
  return cli::CLILocator::resolve(settings_.cliPath(), options_.home, options_.bundledCLI);
}

QString BarModel::cliPlace() const {
  const auto path = cliPath();
  if (!path) return QStringLiteral("not found");
  return cli::SyncedProject::rootOnly(*path).displayPath(options_.home);
}

}  // namespace velmora::kit::bar
