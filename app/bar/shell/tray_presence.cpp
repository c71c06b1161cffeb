#include "shell/tray_presence.hpp"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include "kit/tray/tray_menu_model.hpp"
#include "shell/menu_icon.hpp"
#include "shell/menu_renderer.hpp"
#include "shell/xembed_tray.hpp"

namespace velmora::bar {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

bool statusNotifierHost(const QDBusConnection& bus) {
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kWatcher)) return false;
  QDBusInterface watcher(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher, bus);
  return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace

TrayPresence::TrayPresence(kit::tray::TrayMenuModel& model, MenuRenderer* menu, QDBusConnection bus, QObject* parent)
    : QObject(parent), model_(model), menu_(menu), bus_(std::move(bus)), xembed_(new XEmbedTray(this)) {
  connect(&model_, &kit::tray::TrayMenuModel::menuChanged, this, &TrayPresence::paint);
  if (bus_.isConnected()) {
    // A tray host that comes later: its watcher appears, or its host registers with it.
    auto* services = new QDBusServiceWatcher(kWatcher, bus_, QDBusServiceWatcher::WatchForRegistration, this);
    connect(services, &QDBusServiceWatcher::serviceRegistered, this, [this] {
      QTimer::singleShot(0, this, &TrayPresence::tryShow);
    });
    bus_.connect(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                 QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(tryShow()));
  }
  connect(xembed_, &XEmbedTray::appeared, this, &TrayPresence::tryShow, Qt::QueuedConnection);
  tryShow();
}

TrayPresence::~TrayPresence() = default;

bool TrayPresence::trayAvailable() const {
  // The host is asked first: once an icon exists, Qt has settled which tray it uses for the
  // whole process, and it prefers a host that is there.
  return statusNotifierHost(bus_) || xembed_->present();
}

void TrayPresence::showMessage(const QString& title, const QString& body) {
  if (icon_) icon_->showMessage(title, body, QSystemTrayIcon::NoIcon);
}

void TrayPresence::tryShow() {
  if (icon_ || !trayAvailable()) return;
  icon_ = std::make_unique<QSystemTrayIcon>();
  if (menu_) {
    icon_->setContextMenu(menu_->menu());
    // A menu Qt hands to the panel over the bus has a platform menu; an XEmbed tray's is ours.
    menu_->setLabels(menu_->menu()->platformMenu() ? MenuLabels::DBusMenu : MenuLabels::Widget);
  }
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit activated();
  });
  paint();
  icon_->show();
  emit shownChanged(true);
}

void TrayPresence::paint() {
  if (!icon_) return;
  if (icon_->toolTip() != model_.toolTip()) icon_->setToolTip(model_.toolTip());
  // Most menu changes leave the picture as it is; a new icon is sent to the tray host anew.
  const kit::sync::SyncPhase::Kind phase = model_.phase().kind;
  if (painted_ == phase) return;
  painted_ = phase;
  QIcon icon;
  for (const qreal ratio : {1.0, 2.0}) icon.addPixmap(QPixmap::fromImage(menuIcon(phase, ratio)));
  icon_->setIcon(icon);
}

}  // namespace velmora::bar
