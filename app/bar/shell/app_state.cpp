#include "shell/app_state.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>

#include "kit/bar/app_events.hpp"
#include "kit/bar/router.hpp"
#include "kit/files/config_home.hpp"
#include "kit/platform/autostart_login_item.hpp"
#include "kit/tray/tray_menu_model.hpp"
#include "kit/update/update_model.hpp"
#include "platform/desktop_notifier.hpp"
#include "platform/desktop_url_opener.hpp"
#include "platform/dialog_prompter.hpp"
#include "theme/fonts.hpp"

namespace velmora::bar {

AppState::AppState(const LaunchOptions& options, NotificationFallback fallback, QObject* parent)
    : QObject(parent),
      notifier_(std::make_unique<DesktopNotifier>(QDBusConnection::sessionBus(), std::move(fallback))),
      opener_(std::make_unique<DesktopUrlOpener>(QDBusConnection::sessionBus())),
      prompter_(std::make_unique<DialogPrompter>()),
      loginItem_(std::make_unique<kit::platform::AutostartLoginItem>(
          kit::platform::AutostartLoginItem::entryPathIn(
              kit::files::configHome(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath())),
          QCoreApplication::applicationFilePath())),
      events_(std::make_unique<kit::bar::AppEvents>()) {
  router_ = std::make_unique<kit::bar::Router>(options.destination, options.openPage);
  updates_ = std::make_unique<kit::update::UpdateModel>();
  registerFontFolder(bundledFontFolder());

  trayMenu_ = std::make_unique<kit::tray::TrayMenuModel>([this] { return menuInput(); });
  connect(updates_.get(), &kit::update::UpdateModel::changed, trayMenu_.get(), &kit::tray::TrayMenuModel::invalidate);
  trayMenu_->rebuild();
}

AppState::~AppState() = default;

QObject* AppState::sessions() {
  if (!sessions_) {
    sessions_ = std::make_unique<QObject>();
    sessions_->setObjectName(QStringLiteral("sessions"));
  }
  return sessions_.get();
}

kit::tray::MenuInput AppState::menuInput() const {
  kit::tray::MenuInput input;
  input.offeredVersion = updates_->offeredRelease();
  input.updateCheckEnabled = updates_->mayCheck();
  return input;
}

}  // namespace velmora::bar

namespace velmora::bar {

bool AppState::perform(const kit::tray::MenuCommand& command) {
  (void)command;
  return false;
}

}  // namespace velmora::bar
