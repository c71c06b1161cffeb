#include "shell/engine.hpp"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickStyle>

#include "shell/network_guard.hpp"
#include "theme/icons.hpp"

namespace velmora::bar {

QString bundleFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/.."); }

void prepareEngine(QQmlEngine& engine) {
  // One guard for the process: engines keep the factory and interceptor they are given, and
  // the program's folder does not change while it runs.
  static NetworkGuard guard({bundleFolder()});
  prepareEngine(engine, guard);
}

void prepareEngine(QQmlEngine& engine, NetworkGuard& guard) {
  // Our components restyle the Basic style; no platform style may come in between.
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  // The modules are compiled into the program under qrc:/<module path>.
  engine.addImportPath(QStringLiteral("qrc:/"));
  // The Brain page's web view is a plugin the bundle keeps beside the program.
  engine.addImportPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/qml"));
  engine.addImageProvider(QString::fromLatin1(IconProvider::kId), new IconProvider);
  // Nothing a view shows reaches the network or a file outside the readable folders.
  engine.setNetworkAccessManagerFactory(&guard);
  if (!engine.urlInterceptors().contains(&guard)) engine.addUrlInterceptor(&guard);
}

}  // namespace velmora::bar
