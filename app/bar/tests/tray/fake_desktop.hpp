#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <vector>

// The desktop's side of the tray and of notifications, played on a private session bus: a
// status notifier watcher with a host, a reader and clicker of the items' dbusmenus, and a
// notification server that records what it is sent.
namespace velmora::bar::testing {

class FakeWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)

 public:
  explicit FakeWatcher(QDBusConnection bus);
  ~FakeWatcher() override;

  // Takes the watcher's name and announces a host; false when the name is taken.
  bool start();
  void stop();

  QStringList items() const { return items_; }
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message);
  void RegisterStatusNotifierHost(const QString& service);

 signals:
  void StatusNotifierItemRegistered(const QString& item);
  void StatusNotifierHostRegistered();

 private:
  QDBusConnection bus_;
  QStringList items_;  // "service/path"
  bool started_ = false;
};

// One entry of an item's menu as the desktop reads it.
struct MenuEntry {
  int id = 0;
  QString label;  // mnemonic marks removed
  QString wire;   // the label as sent
  bool enabled = true;
  bool separator = false;
  std::optional<bool> checked;  // for a check-mark or radio entry
  bool radio = false;           // one of a group, of which one is chosen
  bool visible = true;
  QString shortcut;  // the key shown beside it, as "Control+R"; empty for none
  std::vector<MenuEntry> children;
};

// A property of the registered item `item` ("service/path"); none when it cannot be read.
std::optional<QVariant> itemProperty(const QDBusConnection& bus, const QString& item, const QString& name);
// The title of the item's tooltip.
std::optional<QString> itemToolTip(const QDBusConnection& bus, const QString& item);

// The menu of the registered item `item` ("service/path"), read over com.canonical.dbusmenu.
std::optional<std::vector<MenuEntry>> readMenu(const QDBusConnection& bus, const QString& item);
// The entry labelled `label` anywhere in `menu`.
const MenuEntry* findEntry(const std::vector<MenuEntry>& menu, const QString& label);
// Sends the "clicked" event for entry `id`; false when the call failed.
bool clickEntry(const QDBusConnection& bus, const QString& item, int id);

class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Sent {
    QString appName;
    QString summary;
    QString body;
    QVariantMap hints;
  };

  explicit FakeNotifications(QDBusConnection bus);
  ~FakeNotifications() override;
  bool start();

  QList<Sent> sent;

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
  QStringList GetCapabilities();

 private:
  QDBusConnection bus_;
  bool started_ = false;
};

}  // namespace velmora::bar::testing
