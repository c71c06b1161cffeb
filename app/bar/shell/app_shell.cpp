#include "shell/app_shell.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <utility>

#include "kit/accounts/workspace_model.hpp"
#include "kit/events/app_events.hpp"
#include "kit/navigation/router.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/this_computer/sessions_model.hpp"
#include "kit/tray/tray_menu_model.hpp"
#include "kit/update/update_model.hpp"
#include "kit/wiki/discard_question.hpp"
#include "kit/wiki/wiki_pages.hpp"
#include "kit/window/ask_brain_pages.hpp"
#include "platform/keyring_watch.hpp"
#include "shell/app_models.hpp"
#include "shell/app_state.hpp"
#include "shell/engine.hpp"
#include "shell/main_window.hpp"
#include "shell/menu_renderer.hpp"
#include "shell/quit_signals.hpp"
#include "shell/tray_presence.hpp"

namespace velmora::bar {

AppShell::AppShell(AppState& state, const LaunchOptions& options, QObject* parent)
    : QObject(parent), state_(state), engine_(std::make_unique<QQmlEngine>()) {
  prepareEngine(*engine_);
  renderer_ = std::make_unique<MenuRenderer>(state_.trayMenu());
  models_ = std::make_unique<AppModels>();
  models_->router = &state_.router();
  models_->bar = &state_.bar();
  models_->workspace = &state_.workspace();
  models_->wikiPages = &state_.wikiPages();
  // Both local pages read the one sessions model; it loads only when a page is shown.
  models_->sessions = &state_.sessions();
  models_->runner = &state_.runner();
  models_->updates = &state_.updates();
  models_->pages = &state_.askBrainPages();
  // The window's own menu shows the tray menu's entries in the window's colours.
  models_->trayMenu = &state_.trayMenu();
  window_ = std::make_unique<MainWindow>(*engine_, *models_);
  if (options.snapshot) window_->snapshotOnOpen(*options.snapshot);
  tray_ = std::make_unique<TrayPresence>(state_.trayMenu(), renderer_.get(), QDBusConnection::sessionBus());

  connect(&state_.trayMenu(), &kit::tray::TrayMenuModel::commandChosen, this, &AppShell::perform);
  // Lines such as "4 minutes ago" age while nothing changes: the menu is brought up to date as it opens.
  connect(renderer_->menu(), &QMenu::aboutToShow, &state_.trayMenu(), &kit::tray::TrayMenuModel::rebuild);
  connect(tray_.get(), &TrayPresence::activated, this, &AppShell::openWindow);
  connect(window_.get(), &MainWindow::closed, this, &AppShell::windowClosed);
  connect(window_.get(), &MainWindow::quitRequested, this, [this] { quitUnlessKept(); });
  // Without a tray closing the window quits: unsaved page edits are asked about first.
  window_->setCloseGuard([this] { return leaving_ || tray_->shown() || !state_.wikiPages().hasUnsavedEdits(); });
  connect(window_.get(), &MainWindow::closeHeld, this, [this] { quitUnlessKept(); });
  connect(&state_, &AppState::updateSwapStarted, this, &AppShell::leave);
  quitSignals_ = std::make_unique<QuitSignals>();
  // No question to answer here: a session that ends does not wait for one. The Wiki editor's
  // unsaved changes are kept for the next opening of their page instead.
  connect(quitSignals_.get(), &QuitSignals::received, this, [this] {
    if (!leaving_) state_.wikiPages().keepDraft();
    leave();
  });
  connect(window_.get(), &MainWindow::syncRequested, this, [this] {
    perform({kit::tray::MenuCommand::Kind::SyncNow});
  });
  // What the keyring kept from the app is read again when the desktop says it may have opened.
  // (Not as the menu or the window merely shows: reading a locked keyring asks the desktop to
  // prompt for it, which would come up again each time the prompt handed the focus back.)
  keyringWatch_ = std::make_unique<KeyringWatch>(QDBusConnection::sessionBus());
  connect(keyringWatch_.get(), &KeyringWatch::mayHaveChanged, &state_.events(),
          &kit::events::AppEvents::keyringMayHaveChanged);

  // Without a tray the window is the app: it opens at start. A snapshot needs it too.
  if (!tray_->shown() || options.showWindow || options.snapshot) openWindow();
}

AppShell::~AppShell() = default;

void AppShell::openWindow() { window_->open(); }

void AppShell::windowClosed() {
  // With no tray icon nothing would be left to reach the app through.
  if (!tray_->shown()) leave();
}

QCoro::Task<> AppShell::quitUnlessKept() {
  if (askingToQuit_) co_return;  // one question at a time, however often the user closes
  const kit::async::Alive alive = lifetime_.alive();
  askingToQuit_ = true;
  auto asking = kit::wiki::confirmDiscardingEdits(state_.wikiPages(), state_.prompter());
  const bool agreed = co_await std::move(asking);
  if (!alive) co_return;
  askingToQuit_ = false;
  if (agreed) leave();
}

void AppShell::leave() {
  if (std::exchange(leaving_, true)) return;
  emit leaving();
  state_.runner().quit();
  state_.bar().stopRuns();
  connect(&state_.bar(), &kit::sync_control::BarModel::runEnded, this, &AppShell::leaveOnceChildrenEnded);
  connect(&state_.runner(), &kit::runner::RunnerModel::lastChildEnded, this, &AppShell::leaveOnceChildrenEnded);
  // What is left after the grace is killed with the models that own it.
  QTimer::singleShot(quitGrace, qApp, &QCoreApplication::quit);
  // Queued: a road out may be taken from inside a model's own signal.
  QMetaObject::invokeMethod(this, &AppShell::leaveOnceChildrenEnded, Qt::QueuedConnection);
}

void AppShell::leaveOnceChildrenEnded() {
  if (!state_.bar().runsLeft() && !state_.runner().childrenLeft()) QCoreApplication::quit();
}

void AppShell::perform(const kit::tray::MenuCommand& command) {
  using Kind = kit::tray::MenuCommand::Kind;
  switch (command.kind) {
    case Kind::OpenWindow:
      openWindow();
      return;
    case Kind::OfferedUpdate:
      state_.router().setDestination(kit::window::Destination::Settings);
      openWindow();
      return;
    case Kind::CheckForUpdates:
      state_.updates().checkForUpdates();
      return;
    case Kind::Quit:
      quitUnlessKept();
      return;
    default:
      state_.perform(command);
      return;
  }
}

}  // namespace velmora::bar
