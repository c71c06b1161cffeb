#include "shell/engine.hpp"

#include <QQmlEngine>
#include <QQuickStyle>

#include "theme/icons.hpp"

namespace velmora::bar {

void prepareEngine(QQmlEngine& engine) {
  // Our components restyle the Basic style; no platform style may come in between.
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  // The modules are compiled into the program under qrc:/<module path>.
  engine.addImportPath(QStringLiteral("qrc:/"));
  engine.addImageProvider(QString::fromLatin1(IconProvider::kId), new IconProvider);
}

}  // namespace velmora::bar
