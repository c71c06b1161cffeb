#include <QApplication>
#include <QDBusConnection>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include "kit/files/run_folder.hpp"
#include "platform/desktop_notifier.hpp"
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
  switch (instance.claim()) {
    case velmora::bar::SingleInstance::Outcome::OtherActivated:
      return 0;
    case velmora::bar::SingleInstance::Outcome::OtherNotAnswering: {
      // Never ended in silence: on the terminal, and where a launch from the desktop shows.
      const QString text = velmora::bar::SingleInstance::notAnsweringText(instance.holder());
      std::fprintf(stderr, "%s\n", qPrintable(text));
      velmora::bar::DesktopNotifier(QDBusConnection::sessionBus(), nullptr)
          .notifyAndWait(QStringLiteral("Velmora is not answering"), text);
      return 1;
    }
    case velmora::bar::SingleInstance::Outcome::First:
    case velmora::bar::SingleInstance::Outcome::NoBus:
      break;
  }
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
  QObject::connect(&shell, &velmora::bar::AppShell::leaving, &instance,
                   &velmora::bar::SingleInstance::refuseActivation);
  const int status = QApplication::exec();
  balloon = nullptr;
  return status;
}
