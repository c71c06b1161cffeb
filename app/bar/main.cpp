#include <QApplication>
#include <QDBusConnection>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <functional>

#include "kit/files/run_folder.hpp"
#include "shell/app_shell.hpp"
#include "shell/app_state.hpp"
#include "shell/launch_options.hpp"
#include "shell/single_instance.hpp"
#include "shell/tray_presence.hpp"
#include "theme/fonts.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

int main(int argc, char** argv) {
  // Past a file-size limit a write fails with an error the updater reports; the app goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("app.velmora.bar"));
  // The name the desktop shows for the app (the tray item's title is Qt's application name).
  QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
  // The tray keeps the app running with no window; the shell decides when closing quits.
  QApplication::setQuitOnLastWindowClosed(false);
  const auto options = velmora::bar::LaunchOptions::parse(QCoreApplication::arguments());

  velmora::bar::SingleInstance instance(QDBusConnection::sessionBus());
  if (instance.claim() == velmora::bar::SingleInstance::Outcome::OtherActivated) return 0;
  // What runs killed outright left in the temporary folder (their private settings copies).
  velmora::kit::files::removeLeftOverRunFolders();
  // Before any view: the theme's families are resolved against the fonts the app ships.
  velmora::bar::registerFontFolder(velmora::bar::bundledFontFolder());

  // Until the tray exists, a notification that finds no server has nowhere else to go.
  std::function<void(const QString&, const QString&)> balloon;
  velmora::bar::AppState state(options, [&balloon](const QString& title, const QString& body) {
    if (balloon) balloon(title, body);
  });
  velmora::bar::AppShell shell(state, options);
  balloon = [&shell](const QString& title, const QString& body) { shell.tray().showMessage(title, body); };
  QObject::connect(&instance, &velmora::bar::SingleInstance::activationRequested, &shell,
                   &velmora::bar::AppShell::openWindow);
  const int status = QApplication::exec();
  balloon = nullptr;
  return status;
}
