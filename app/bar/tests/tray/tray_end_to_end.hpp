#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "fake_desktop.hpp"

// The built app on a private session bus and an X server, as the desktop sees it: what the
// tests of its tray item, window, notifications and exit share.
namespace velmora::bar::testing {

inline constexpr int kPatience = 15000;  // ms: a slow machine starting Qt and a QML engine

// The app's main windows that show on the X server.
QStringList velmoraWindows();
// Presses keys in the window through the X server's test extension.
void pressIn(const QString& window, const QString& keys);

// Each test's app runs in a home of its own, against a server that is a closed port here.
class TrayEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString configHome() const { return home.filePath("config"); }
  QProcess& launch(const QStringList& arguments = {});
  // Waits for the app to end by itself; its exit code, or -1 when it did not end or crashed.
  static int exitOf(QProcess& app, int patience = kPatience);

  std::optional<std::vector<MenuEntry>> menuOf(const QString& item) { return readMenu(bus, item); }
  // The menu once it has stopped changing for a second. Each change of the menu's shape (the
  // keyring's answer, the agents check, the projects) renumbers its entries, so an id read
  // during the start-up burst may name nothing by the time it is clicked.
  std::optional<std::vector<MenuEntry>> settledMenu(const QString& item);
  // Clicks the entry labelled `label` of the item's menu; false when it is not there.
  bool click(const QString& item, const QString& label);
  // The first registered tray item; empty when none registered in time.
  QString waitForItem();

  QDBusConnection bus = QDBusConnection::sessionBus();
  QTemporaryDir home;
  // The apps' temporary folder ($TMPDIR); empty: the one this test inherited.
  QString temporaryFolder;
  FakeWatcher watcher{bus};
  FakeNotifications notifications{bus};
  std::vector<std::unique_ptr<QProcess>> apps;
};

}  // namespace velmora::bar::testing
