#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

#include "shell/launch_options.hpp"

class QSettings;
namespace velmora::kit::files {
class SettingsFile;
}
namespace velmora::kit::accounts {
class CannedKeyring;
class KeyringWorker;
class WorkspaceModel;
}
namespace velmora::kit::files {
class PrivateCopies;
}
namespace velmora::kit::events {
class AppEvents;
}
namespace velmora::kit::sync_control {
class BarModel;
class BarRunnerHost;
class BarWorkspaceHost;
}  // namespace velmora::kit::sync_control
namespace velmora::kit::window {
class AskBrainPages;
class Router;
}  // namespace velmora::kit::window
namespace velmora::kit::runner {
class ModelRunnerWorkspaces;
class RunnerModel;
}  // namespace velmora::kit::runner
namespace velmora::kit::platform {
class LoginItem;
class Notifier;
class Prompter;
class UrlOpener;
}  // namespace velmora::kit::platform
namespace velmora::kit::tray {
class TrayMenuModel;
struct MenuCommand;
struct MenuInput;
}  // namespace velmora::kit::tray
namespace velmora::kit::update {
class UpdateModel;
}
namespace velmora::kit::wiki {
class WikiPages;
}
namespace velmora::kit::this_computer {
class SessionsModel;
}

namespace velmora::bar {

// The app's long-lived models, made once in a fixed order and kept until the process ends,
// with the desktop services they act through.
class AppState : public QObject {
  Q_OBJECT

 public:
  // Shows a notification's plain text another way when the desktop has no notification server.
  using NotificationFallback = std::function<void(const QString& title, const QString& body)>;

  AppState(const LaunchOptions& options, NotificationFallback fallback, QObject* parent = nullptr);
  ~AppState() override;

  kit::events::AppEvents& events() { return *events_; }
  kit::sync_control::BarModel& bar() { return *bar_; }
  kit::runner::RunnerModel& runner() { return *runner_; }
  kit::window::Router& router() { return *router_; }
  kit::accounts::WorkspaceModel& workspace() { return *workspace_; }
  kit::window::AskBrainPages& askBrainPages() { return *askBrainPages_; }
  kit::update::UpdateModel& updates() { return *updates_; }
  kit::tray::TrayMenuModel& trayMenu() { return *trayMenu_; }
  kit::platform::UrlOpener& opener() { return *opener_; }
  kit::platform::Prompter& prompter() { return *prompter_; }
  // The Wiki page's model of the active workspace.
  kit::wiki::WikiPages& wikiPages() { return *wikiPages_; }
  // The sessions both local pages share.
  kit::this_computer::SessionsModel& sessions() { return *sessions_; }

  // What the tray menu shows now.
  kit::tray::MenuInput menuInput() const;
  // Carries out a menu choice that belongs to a model; false when none takes it.
  bool perform(const kit::tray::MenuCommand& command);

 signals:
  // An update's swap script runs: the app has to go for it to install.
  void updateSwapStarted();

 private:
  // The user's own file at `path`, or in a run on canned answers its private copy (of a
  // file of at most `maxBytes`).
  QString userFile(const QString& path, qint64 maxBytes);
  kit::accounts::KeyringWorker& keyring();

  // With --api-fixtures: the canned answers, and copies of the user's files that such a run
  // reads and writes in their place, so that it changes nothing of the user's (the settings
  // file keeps its own working copy).
  std::optional<QString> cannedFolder_;
  std::unique_ptr<kit::files::PrivateCopies> cannedCopies_;
  // Desktop services first: the models hold references to them.
  std::unique_ptr<kit::platform::Notifier> notifier_;
  std::unique_ptr<kit::platform::UrlOpener> opener_;
  std::unique_ptr<kit::platform::Prompter> prompter_;
  std::unique_ptr<kit::platform::LoginItem> loginItem_;
  // The settings file as judged at the start: everything that reads or writes the settings
  // opens its working copy, and only it saves to the user's file (never with --api-fixtures).
  std::unique_ptr<kit::files::SettingsFile> settingsFile_;
  std::unique_ptr<kit::accounts::KeyringWorker> keyring_;  // the user's keyring, never with --api-fixtures
  std::unique_ptr<kit::accounts::CannedKeyring> cannedKeyring_;  // only with --api-fixtures
  std::unique_ptr<kit::events::AppEvents> events_;
  // The models, in the order they are made.
  std::unique_ptr<kit::sync_control::BarModel> bar_;
  std::unique_ptr<kit::window::Router> router_;
  std::unique_ptr<kit::update::UpdateModel> updates_;
  std::unique_ptr<kit::sync_control::BarWorkspaceHost> workspaceHost_;
  std::unique_ptr<kit::accounts::WorkspaceModel> workspace_;
  std::unique_ptr<kit::window::AskBrainPages> askBrainPages_;
  std::unique_ptr<QSettings> runnerSettings_;
  std::unique_ptr<kit::sync_control::BarRunnerHost> runnerHost_;
  std::unique_ptr<kit::runner::ModelRunnerWorkspaces> runnerWorkspaces_;
  std::unique_ptr<kit::runner::RunnerModel> runner_;
  std::unique_ptr<kit::this_computer::SessionsModel> sessions_;
  std::unique_ptr<kit::tray::TrayMenuModel> trayMenu_;
  std::unique_ptr<kit::wiki::WikiPages> wikiPages_;
};

}  // namespace velmora::bar
