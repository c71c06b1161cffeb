// A tray host for timing the app: takes the status notifier watcher's name on the session
// bus, prints "ready" once it has, then "registered <item>" as each item registers.
#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

#include "fake_desktop.hpp"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  velmora::bar::testing::FakeWatcher watcher(QDBusConnection::sessionBus());
  QObject::connect(&watcher, &velmora::bar::testing::FakeWatcher::StatusNotifierItemRegistered,
                   [](const QString& item) {
                     std::printf("registered %s\n", qPrintable(item));
                     std::fflush(stdout);
                   });
  if (!watcher.start()) {
    std::fprintf(stderr, "the watcher's name is taken or there is no session bus\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
