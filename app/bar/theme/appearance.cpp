/*
 * Decides between dark and light and tells QML when the answer changes. A forced value settles it
 * in the constructor, before the bus is touched. Otherwise askPortal subscribes to changes and
 * reads the current value into portal_, and apply turns portal_ and the palette into dark_. Later
 * answers and signals take the same path through apply, unless setDark has fixed the scheme by
 * then.
 */
#include "theme/appearance.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include "kit/design/appearance.hpp"

namespace velmora::bar {

namespace design = velmora::kit::design;

namespace {

constexpr auto kPortalService = "org.freedesktop.portal.Desktop";
constexpr auto kPortalPath = "/org/freedesktop/portal/desktop";
constexpr auto kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr auto kGroup = "org.freedesktop.appearance";
constexpr auto kKey = "color-scheme";
// A running portal answers at once; one that must be started first is not waited for.
constexpr int kPortalTimeoutMs = 250;

// Read wraps the value in one variant more than the signal does.
std::optional<std::uint32_t> colorScheme(QVariant value) {
  // Unwraps to any depth, so one function serves both the reply and the signal. A value that is no
  // number gives nullopt.
  while (value.typeId() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  bool ok = false;
  const uint scheme = value.toUInt(&ok);
  return ok ? std::optional<std::uint32_t>(scheme) : std::nullopt;
}

bool paletteDark() {
  const QPalette palette = QGuiApplication::palette();
  return design::paletteIsDark(palette.color(QPalette::Window).lightness(),
                               palette.color(QPalette::WindowText).lightness());
}

}  // namespace

Appearance::Appearance(QObject* parent)
    : Appearance(qEnvironmentVariable(design::kAppearanceVariable), QDBusConnection::sessionBus(), parent) {}

Appearance::Appearance(const QString& forced, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
  if (const auto scheme = design::forcedScheme(forced)) {
    forced_ = true;
    dark_ = *scheme == design::Scheme::Dark;
    return;
  }
  // Asked first, since apply reads the portal_ that a prompt answer fills in.
  askPortal();
  apply();
}

void Appearance::setDark(bool dark) {
  // Set even when the value stays the same, so that a later portal signal cannot undo the choice.
  forced_ = true;
  if (dark == dark_) return;
  dark_ = dark;
  emit darkChanged();
}

void Appearance::askPortal() {
  if (!bus_.isConnected()) return;
  // Subscribed before the value is read, so a change made in between is not missed.
  bus_.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
               QString::fromLatin1(kSettingsInterface), QStringLiteral("SettingChanged"), this,
               SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
  auto call = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                                             QString::fromLatin1(kSettingsInterface), QStringLiteral("Read"));
  call << QString::fromLatin1(kGroup) << QString::fromLatin1(kKey);
  const auto* interface = bus_.interface();
  // Only a portal already on the bus is worth blocking for. On an error or timeout portal_ stays
  // empty and the constructor's apply goes by the palette.
  if (interface && interface->isServiceRegistered(QString::fromLatin1(kPortalService)).value()) {
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
      portal_ = colorScheme(reply.arguments().constFirst());
    return;
  }
  // Not running yet: the bus may start it; the palette holds until it answers.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  // With `this` as context the callback is dropped if the Appearance is destroyed first.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
    finished->deleteLater();
    const QDBusMessage reply = finished->reply();
    // setDark may have been called while the answer was under way, so forced_ is checked again
    // here.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() || forced_) return;
    portal_ = colorScheme(reply.arguments().constFirst());
    apply();
  });
}

void Appearance::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
  if (forced_ || group != QLatin1String(kGroup) || key != QLatin1String(kKey)) return;
  portal_ = colorScheme(value.variant());
  apply();
}

void Appearance::apply() {
  // No forced scheme is passed because the callers get here only while forced_ is false. dark_
  // starts false, so a light first result emits nothing.
  const bool dark = design::resolveScheme(std::nullopt, portal_, paletteDark()) == design::Scheme::Dark;
  if (dark == dark_) return;
  dark_ = dark;
  emit darkChanged();
}

}  // namespace velmora::bar
