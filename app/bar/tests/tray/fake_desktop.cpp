/*
 * Plays the desktop's part on a session bus, so that tests can see what a tray app shows and
 * sends. Items register with the watcher, which lists them as "service/path"; the free functions
 * take that string, split it again, and ask the item for its properties or, by way of its "Menu"
 * property, for its menu. These reads block until the reply comes. The notification server stands
 * apart and appends each call to a list. Both servers export their object before they take their
 * bus name, and give the name up when destroyed.
 */
#include "fake_desktop.hpp"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusVariant>
#include <QDateTime>

namespace velmora::bar::testing {
namespace {

const QString kWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// The doubled marks are parked as \x01 first, as removing the single ones would otherwise take
// them too: "_Open my__repo" becomes "Open my_repo".
QString plainLabel(QString label) {
  // dbusmenu marks mnemonics with "_" and writes a literal one as "__".
  label.replace(QStringLiteral("__"), QStringLiteral("\x01"));
  label.remove(u'_');
  label.replace(u'\x01', u'_');
  return label;
}

// Reads one (id, properties, children) structure and calls itself for each child. The reads move a
// cursor forward, so they have to follow the order on the wire.
MenuEntry readEntry(const QDBusArgument& argument) {
  MenuEntry entry;
  QVariantMap properties;
  argument.beginStructure();
  argument >> entry.id >> properties;
  argument.beginArray();
  while (!argument.atEnd()) {
    QDBusVariant child;
    argument >> child;
    // Each child is wrapped in a variant, which unpacks to an argument with a cursor of its own.
    const QDBusArgument inner = child.variant().value<QDBusArgument>();
    entry.children.push_back(readEntry(inner));
  }
  argument.endArray();
  argument.endStructure();
  entry.wire = properties.value(QStringLiteral("label")).toString();
  entry.label = plainLabel(entry.wire);
  // dbusmenu leaves out properties that have their default value, so a missing "enabled" or
  // "visible" means true.
  entry.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
  entry.separator = properties.value(QStringLiteral("type")).toString() == u"separator";
  const QString toggle = properties.value(QStringLiteral("toggle-type")).toString();
  // `checked` stays empty for an entry without a toggle, which tells it apart from one that is
  // switched off. Any state other than 1 counts as off.
  if (toggle == u"checkmark" || toggle == u"radio") entry.checked = properties.value(QStringLiteral("toggle-state")).toInt() == 1;
  entry.radio = toggle == u"radio";
  entry.visible = properties.value(QStringLiteral("visible"), true).toBool();
  // Each key of the sequence as its modifiers and key name (aas); one key here.
  if (properties.contains(QStringLiteral("shortcut"))) {
    // [["Control", "R"]] becomes "Control+R"; a sequence of several keys would be joined by
    // spaces.
    const QDBusArgument keys = properties.value(QStringLiteral("shortcut")).value<QDBusArgument>();
    QStringList sequence;
    keys.beginArray();
    while (!keys.atEnd()) {
      QStringList parts;
      keys >> parts;
      sequence << parts.join(u'+');
    }
    keys.endArray();
    entry.shortcut = sequence.join(u' ');
  }
  return entry;
}

// Cuts at the first slash and leaves it with the path: ":1.5/StatusNotifierItem" gives ":1.5" and
// "/StatusNotifierItem". A bus name cannot hold a slash, so the first one starts the path.
std::pair<QString, QString> split(const QString& item) {
  const qsizetype slash = item.indexOf(u'/');
  return {item.left(slash), item.mid(slash)};
}

std::optional<QString> menuPath(const QDBusConnection& bus, const QString& item) {
  const std::optional<QVariant> value = itemProperty(bus, item, QStringLiteral("Menu"));
  if (!value) return std::nullopt;
  return value->value<QDBusObjectPath>().path();
}

}  // namespace

// `Get` answers with the value inside a variant, which is unwrapped here. An error reply, as when
// the item has left the bus, gives none.
std::optional<QVariant> itemProperty(const QDBusConnection& bus, const QString& item, const QString& name) {
  const auto [service, path] = split(item);
  QDBusInterface properties(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), bus);
  const QDBusMessage reply = properties.call(QStringLiteral("Get"), QStringLiteral("org.kde.StatusNotifierItem"), name);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

std::optional<QString> itemToolTip(const QDBusConnection& bus, const QString& item) {
  const std::optional<QVariant> value = itemProperty(bus, item, QStringLiteral("ToolTip"));
  if (!value) return std::nullopt;
  // (icon name, icon pixmaps a(iiay), title, description)
  const QDBusArgument argument = value->value<QDBusArgument>();
  QString icon, title, description;
  argument.beginStructure();
  argument >> icon;
  // The pixmaps are not wanted, but they lie before the title and have to be read to get past
  // them.
  argument.beginArray();
  while (!argument.atEnd()) {
    int width = 0, height = 0;
    QByteArray pixels;
    argument.beginStructure();
    argument >> width >> height >> pixels;
    argument.endStructure();
  }
  argument.endArray();
  argument >> title >> description;
  argument.endStructure();
  return title;
}

FakeWatcher::FakeWatcher(QDBusConnection bus) : bus_(std::move(bus)) {}

FakeWatcher::~FakeWatcher() { stop(); }

// The object goes up before the name, so that a client that sees the name appear already finds the
// object. A second call while running changes nothing.
bool FakeWatcher::start() {
  if (started_) return true;
  bus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                          QDBusConnection::ExportAllSignals);
  started_ = bus_.registerService(kWatcherName);
  if (started_) emit StatusNotifierHostRegistered();
  return started_;
}

// Does nothing unless started, so the destructor may call it again. The items are forgotten, and a
// later start begins with an empty list.
void FakeWatcher::stop() {
  if (!started_) return;
  bus_.unregisterService(kWatcherName);
  bus_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
  items_.clear();
  started_ = false;
}

// Qt fills in `message` itself; the caller sends only the string. "/tray" from ":1.5" is kept as
// ":1.5/tray", and "org.example.App" as "org.example.App/StatusNotifierItem".
void FakeWatcher::RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
  // An item names its bus name (path implied) or its object path (sender's name implied).
  const QString item = service.startsWith(u'/') ? message.service() + service
                                                : service + QStringLiteral("/StatusNotifierItem");
  // An item that registers twice is listed once, but the signal goes out each time.
  if (!items_.contains(item)) items_.append(item);
  emit StatusNotifierItemRegistered(item);
}

// Nothing to record: the watcher reports a host as present from the start.
void FakeWatcher::RegisterStatusNotifierHost(const QString&) {}

std::optional<std::vector<MenuEntry>> readMenu(const QDBusConnection& bus, const QString& item) {
  const std::optional<QString> path = menuPath(bus, item);
  if (!path) return std::nullopt;
  QDBusMessage call =
      QDBusMessage::createMethodCall(split(item).first, *path, kMenuInterface, QStringLiteral("GetLayout"));
  // From entry 0, the root, to any depth (-1), with all properties (an empty list of names).
  call << 0 << -1 << QStringList();
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return std::nullopt;
  // The reply holds a revision and then the layout. The root is only the container, so its
  // children are the menu.
  const MenuEntry root = readEntry(reply.arguments().at(1).value<QDBusArgument>());
  return root.children;
}

// Depth first: an entry is tried before its children, and the first match wins. The pointer leads
// into `menu`, so it is good only while that vector lives unchanged.
const MenuEntry* findEntry(const std::vector<MenuEntry>& menu, const QString& label) {
  for (const MenuEntry& entry : menu) {
    if (entry.label == label) return &entry;
    if (const MenuEntry* inner = findEntry(entry.children, label)) return inner;
  }
  return nullptr;
}

bool clickEntry(const QDBusConnection& bus, const QString& item, int id) {
  const std::optional<QString> path = menuPath(bus, item);
  if (!path) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(split(item).first, *path, kMenuInterface, QStringLiteral("Event"));
  // The event's data must itself be a variant on the wire, hence the extra wrapping of the unused
  // 0.
  call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0)))
       << static_cast<uint>(QDateTime::currentSecsSinceEpoch());
  return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

FakeNotifications::FakeNotifications(QDBusConnection bus) : bus_(std::move(bus)) {}

FakeNotifications::~FakeNotifications() {
  if (!started_) return;
  bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

// When the name is taken, `started_` stays false and the destructor leaves that name alone.
bool FakeNotifications::start() {
  bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots);
  started_ = bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
  return started_;
}

uint FakeNotifications::Notify(const QString& appName, uint, const QString&, const QString& summary,
                               const QString& body, const QStringList&, const QVariantMap& hints, int) {
  sent.append({appName, summary, body, hints});
  // The ids count from 1, as the entry is appended first. The id to replace is ignored, so a
  // replacement is recorded as one more notification.
  return static_cast<uint>(sent.size());
}

// "body-markup" tells clients that the body is read as markup, so they have to escape plain text.
QStringList FakeNotifications::GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("body-markup")}; }

}  // namespace velmora::bar::testing
