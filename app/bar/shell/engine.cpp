#include "shell/engine.hpp"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>

#include "shell/network_guard.hpp"
#include "theme/icons.hpp"

namespace velmora::bar {

void prepareEngine(QQmlEngine& engine) {
  // Our components restyle the Basic style; no platform style may come in between.
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  // The modules are compiled into the program under qrc:/<module path>.
  engine.addImportPath(QStringLiteral("qrc:/"));
  // The Brain page's web view is a plugin the bundle keeps beside the program.
  engine.addImportPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/qml"));
  engine.addImageProvider(QString::fromLatin1(IconProvider::kId), new IconProvider);
  // Nothing a view shows reaches the network. One guard for the process: engines keep the
  // factory they are given, and the program's folder does not change while it runs.
  static NetworkGuard guard(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
  engine.setNetworkAccessManagerFactory(&guard);
}

}  // namespace velmora::bar
