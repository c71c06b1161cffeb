#include "shell/app_shell.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QQmlEngine>
#include <QQuickWindow>

#include "kit/accounts/workspace_model.hpp"
#include "kit/window/ask_brain_pages.hpp"
#include "kit/recent/sessions_model.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/window/router.hpp"
#include "kit/wiki/discard_question.hpp"
#include "kit/wiki/wiki_pages.hpp"
#include "kit/tray/tray_menu_model.hpp"
#include "kit/update/update_model.hpp"
#include "shell/app_state.hpp"
#include "shell/engine.hpp"
#include "shell/main_window.hpp"
#include "shell/menu_renderer.hpp"
#include "shell/tray_presence.hpp"

namespace velmora::bar {
namespace {

QObject* themeOf(QQmlEngine& engine) {
  const int type = qmlTypeId("Velmora.Bar", 1, 0, "Theme");
  return type < 0 ? nullptr : engine.singletonInstance<QObject*>(type);
}

}  // namespace

AppShell::AppShell(AppState& state, const LaunchOptions& options, QObject* parent)
    : QObject(parent), state_(state), engine_(std::make_unique<QQmlEngine>()) {
  prepareEngine(*engine_);
  renderer_ = std::make_unique<MenuRenderer>(state_.trayMenu());
  window_ = std::make_unique<MainWindow>(*engine_, state_.router(), &state_.bar(), &state_.workspace());
  window_->provide(QStringLiteral("pages"), &state_.askBrainPages());
  if (options.snapshot) window_->snapshotOnOpen(*options.snapshot);
  window_->provide(QStringLiteral("wikiPages"), &state_.wikiPages());
  window_->provide(QStringLiteral("runner"), &state_.runner());
  window_->provide(QStringLiteral("updates"), &state_.updates());
  tray_ = std::make_unique<TrayPresence>(state_.trayMenu(), renderer_->menu(), themeOf(*engine_),
                                         QDBusConnection::sessionBus());

  connect(&state_.trayMenu(), &kit::tray::TrayMenuModel::commandChosen, this, &AppShell::perform);
  // Lines such as "4 minutes ago" age while nothing changes: the menu is brought up to date as it opens.
  connect(renderer_->menu(), &QMenu::aboutToShow, &state_.trayMenu(), &kit::tray::TrayMenuModel::rebuild);
  connect(tray_.get(), &TrayPresence::activated, this, &AppShell::openWindow);
  // Both local pages read the one sessions model; it loads only when a page is shown.
  window_->provide(QStringLiteral("sessions"), &state_.sessions());
  connect(window_.get(), &MainWindow::closed, this, &AppShell::windowClosed);
  connect(window_.get(), &MainWindow::quitRequested, this, [this] { quitUnlessKept(); });
  connect(window_.get(), &MainWindow::menuRequested, this, [this](QPoint at) { renderer_->menu()->popup(at); });
  connect(window_.get(), &MainWindow::syncRequested, this, [this] {
    perform({kit::tray::MenuCommand::Kind::SyncNow});
  });

  // Without a tray the window is the app: it opens at start. A snapshot needs it too.
  if (!tray_->shown() || options.showWindow || options.snapshot) openWindow();
}

AppShell::~AppShell() = default;

void AppShell::openWindow() { window_->open(); }

void AppShell::windowClosed() {
  // With no tray icon nothing would be left to reach the app through.
  if (!tray_->shown()) QCoreApplication::quit();
}

QCoro::Task<> AppShell::quitUnlessKept() {
  const kit::async::Alive alive = lifetime_.alive();
  auto asking = kit::wiki::confirmDiscardingEdits(state_.wikiPages(), state_.prompter());
  const bool agreed = co_await std::move(asking);
  if (!alive || !agreed) co_return;
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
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
