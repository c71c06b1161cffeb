#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include "shell/engine.hpp"
#include "shell/launch_options.hpp"
#include "shell/snapshot.hpp"
#include "theme/fonts.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("app.velmora.bar"));
  const auto options = velmora::bar::LaunchOptions::parse(QCoreApplication::arguments());

  velmora::bar::registerFontFolder(velmora::bar::bundledFontFolder());

  QQmlApplicationEngine engine;
  velmora::bar::prepareEngine(engine);
  engine.setInitialProperties({{QStringLiteral("destination"), options.destination.value_or(QStringLiteral("wiki"))}});
  engine.load(QUrl(QStringLiteral("qrc:/Velmora/Bar/Main.qml")));
  auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
  if (!window) return 1;
  if (options.snapshot) velmora::bar::snapshotWhenShown(window, *options.snapshot);
  return QApplication::exec();
}
