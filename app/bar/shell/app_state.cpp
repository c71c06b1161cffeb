/*
 * Builds the app's services and models in one constructor pass, later objects taking references to
 * earlier ones, so the order of the statements matters. A canned folder makes the run private:
 * user files are read through copies, settings are not saved and a separate keyring is used.
 * Change signals from the bar, the updates and the runner mark the tray menu stale, and the menu
 * pulls its content through menuInput(). A chosen command travels the other way, through perform()
 * to the bar and then the runner.
 */
#include "shell/app_state.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QSettings>

#include "kit/accounts/canned_keyring.hpp"
#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/network_transport.hpp"
#include "kit/events/app_events.hpp"
#include "kit/files/config_home.hpp"
#include "kit/files/private_copies.hpp"
#include "kit/files/settings_file.hpp"
#include "kit/navigation/router.hpp"
#include "kit/platform/autostart_login_item.hpp"
#include "kit/runner/model_runner_workspaces.hpp"
#include "kit/runner/runner_menu.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/sync_control/bar_runner_host.hpp"
#include "kit/sync_control/bar_workspace_host.hpp"
#include "kit/this_computer/sessions_model.hpp"
#include "kit/tray/tray_menu_model.hpp"
#include "kit/update/update_model.hpp"
#include "kit/wiki/discard_question.hpp"
#include "kit/wiki/wiki_pages.hpp"
#include "kit/window/ask_brain_pages.hpp"
#include "platform/desktop_notifier.hpp"
#include "platform/desktop_url_opener.hpp"
#include "platform/dialog_prompter.hpp"

namespace velmora::bar {
namespace {

// A run on canned answers copies the sessions ledger up to this: far more than years of
// sessions make, and never a file that would fill the temporary folder.
constexpr qint64 ledgerCopyLimit = 64 * 1024 * 1024;

}  // namespace

// Members initialise in the order the header declares them, whatever the order written here.
// cannedCopies_ has to precede loginItem_, whose initialiser calls userFile(), and settingsFile_
// has to precede keyring_, which takes its path.
AppState::AppState(const LaunchOptions& options, NotificationFallback fallback, QObject* parent)
    : QObject(parent),
      cannedFolder_(options.apiFixtures),
      cannedCopies_(cannedFolder_ ? std::make_unique<kit::files::PrivateCopies>() : nullptr),
      notifier_(std::make_unique<DesktopNotifier>(QDBusConnection::sessionBus(), std::move(fallback))),
      opener_(std::make_unique<DesktopUrlOpener>(QDBusConnection::sessionBus())),
      prompter_(std::make_unique<DialogPrompter>()),
      loginItem_(std::make_unique<kit::platform::AutostartLoginItem>(
          userFile(kit::platform::AutostartLoginItem::entryPathIn(
                       kit::files::configHome(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath())),
                   kit::platform::AutostartLoginItem::maxEntryBytes),
          QCoreApplication::applicationFilePath())),
      // A run on canned answers reads the user's settings and saves none of its changes.
      settingsFile_(kit::files::SettingsFile::open(kit::files::settingsFilePath(),
                                                   cannedFolder_ ? kit::files::SettingsFile::Saving::Never
                                                                 : kit::files::SettingsFile::Saving::ToUserFile)),
      keyring_(cannedFolder_ ? nullptr : std::make_unique<kit::accounts::KeyringWorker>(settingsFile_->path())),
      // A run on canned answers keeps its sign-ins apart from the user's own.
      cannedKeyring_(cannedFolder_ ? std::make_unique<kit::accounts::CannedKeyring>() : nullptr),
      events_(std::make_unique<kit::events::AppEvents>()) {
  kit::sync_control::BarOptions barOptions = kit::sync_control::BarOptions::forThisProcess(*settingsFile_);
  barOptions.ledgerPath = userFile(barOptions.ledgerPath, ledgerCopyLimit);
  barOptions.cannedAnswers = cannedFolder_.has_value();
  bar_ = std::make_unique<kit::sync_control::BarModel>(
      kit::sync_control::BarServices{*events_, keyring(), *prompter_, *opener_, *loginItem_, notifier_.get()},
      std::move(barOptions));
  router_ = std::make_unique<kit::window::Router>(options.destination, options.openPage);
  auto updateEnvironment = kit::update::UpdateEnvironment::forThisProcess(settingsFile_->path(), cannedFolder_);
  // The swap quits the app: the Wiki editor's unsaved changes are asked about first, and the
  // children get the same grace as at any quit.
  updateEnvironment.mayQuit = [this] { return kit::wiki::confirmDiscardingEdits(*wikiPages_, *prompter_); };
  // Only a signal goes out: AppShell connects it to leave(), which stops the runs and the runner
  // before the program quits.
  updateEnvironment.quit = [this] { emit updateSwapStarted(); };
  updates_ = std::make_unique<kit::update::UpdateModel>(std::move(updateEnvironment));
  connect(updates_.get(), &kit::update::UpdateModel::openLink, this, [this](const QUrl& url) { opener_->openUrl(url); });
  // Started after both callbacks and the link connection are in place, so a link sent out during
  // the start is not lost.
  updates_->start();
  workspaceHost_ = std::make_unique<kit::sync_control::BarWorkspaceHost>(*bar_);
  kit::accounts::WorkspaceModelOptions workspaceOptions;
  workspaceOptions.cannedFolder = cannedFolder_;
  workspaceOptions.network = std::make_shared<kit::api::NetworkTransport>();
  workspace_ = std::make_unique<kit::accounts::WorkspaceModel>(keyring(), *workspaceHost_, *events_, *opener_,
                                                               std::move(workspaceOptions));
  askBrainPages_ = std::make_unique<kit::window::AskBrainPages>(*workspace_, *router_, *opener_, cannedFolder_, options.ask);
  runnerSettings_ = std::make_unique<QSettings>(settingsFile_->path(), QSettings::IniFormat);
  runnerHost_ = std::make_unique<kit::sync_control::BarRunnerHost>(*bar_);
  runnerWorkspaces_ = std::make_unique<kit::runner::ModelRunnerWorkspaces>(*workspace_);
  runner_ = std::make_unique<kit::runner::RunnerModel>(*runnerHost_, *runnerWorkspaces_, *events_, *runnerSettings_);
  // At quit the runner's child gets its shorter grace before the group is killed.
  connect(qApp, &QCoreApplication::aboutToQuit, runner_.get(), &kit::runner::RunnerModel::quit);
  sessions_ = std::make_unique<kit::this_computer::SessionsModel>(*bar_, *events_, *opener_,
                                                           kit::this_computer::SessionsOptions{QDir::homePath(), options.selectFirst});

  // The menu pulls its content through this callback, so the bar, updates and runner that
  // menuInput() reads must exist before the rebuild() below.
  trayMenu_ = std::make_unique<kit::tray::TrayMenuModel>([this] { return menuInput(); });
  // The menu is the context object of these connections and is destroyed before the senders, as
  // members go in reverse order. Its end cuts the connections, so the captured pointer is not used
  // after it.
  const auto invalidate = [menu = trayMenu_.get()] { menu->invalidate(); };
  connect(bar_.get(), &kit::sync_control::BarModel::changed, trayMenu_.get(), invalidate);
  connect(updates_.get(), &kit::update::UpdateModel::changed, trayMenu_.get(), invalidate);
  // One loop serves these signals because they share one member-pointer type; a signal with other
  // arguments would not fit the braced list and needs its own connect.
  for (auto signal : {&kit::runner::RunnerModel::enabledChanged, &kit::runner::RunnerModel::agentChanged,
                      &kit::runner::RunnerModel::modelChanged, &kit::runner::RunnerModel::activityChanged,
                      &kit::runner::RunnerModel::agentsChanged, &kit::runner::RunnerModel::routeChanged})
    connect(runner_.get(), signal, trayMenu_.get(), invalidate);
  // The first build gives the menu its entries before any change signal has come.
  trayMenu_->rebuild();

  // An edit kept at an end without asking; canned mode keeps it with its other private copies.
  wikiPages_ = kit::wiki::workspaceWikiPages(
      *workspace_, kit::wiki::KeptDrafts(userFile(kit::wiki::KeptDrafts::defaultPath(), kit::wiki::KeptDrafts::maxFileBytes)));
  // Another workspace would take the Wiki editor's unsaved changes with the old one's page.
  workspace_->setSwitchGuard([this] { return kit::wiki::confirmDiscardingEdits(*wikiPages_, *prompter_); });
}

// Defined here because destroying the unique_ptr members needs their complete types, which the
// header only forward-declares.
AppState::~AppState() = default;

// The choice rests on cannedCopies_ alone, which is set exactly when a canned folder was given;
// otherwise the path comes back unchanged.
QString AppState::userFile(const QString& path, qint64 maxBytes) {
  return cannedCopies_ ? cannedCopies_->copyOf(path, maxBytes) : path;
}

// The constructor makes exactly one of the two keyrings, on opposite conditions, so the fallback
// pointer is set whenever the canned one is null.
kit::accounts::KeyringWorker& AppState::keyring() { return cannedKeyring_ ? cannedKeyring_->worker() : *keyring_; }

kit::tray::MenuInput AppState::menuInput() const {
  kit::tray::MenuInput input;
  // The clock is read at each call, so texts that depend on the time are as fresh as the last
  // rebuild.
  bar_->fillMenu(input, QDateTime::currentDateTime());
  kit::runner::fillRunnerMenu(input, *runner_);
  input.offeredVersion = updates_->offeredVersion();
  input.updateCheckEnabled = updates_->mayCheck();
  return input;
}

}  // namespace velmora::bar

namespace velmora::bar {

// The runner is asked only when the bar returns false, so a command both would take goes to the
// bar. AppShell has already dealt with the window, update and quit entries and passes on the rest.
bool AppState::perform(const kit::tray::MenuCommand& command) {
  return bar_->perform(command) || kit::runner::performRunnerCommand(*runner_, command);
}

}  // namespace velmora::bar
