// The design gallery: every component in every state, for looking at. Takes the app's
// --snapshot options, and --hover <objectName> to put the pointer over one item first.
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <utility>

#include "shell/engine.hpp"
#include "shell/launch_options.hpp"
#include "shell/network_guard.hpp"
#include "shell/snapshot.hpp"
#include "theme/fonts.hpp"
#include "menu_icon_provider.hpp"
#include "tests/item_named.hpp"

// Refers to the module's static plugin by name, so the linker keeps it and its QML types can be
// found at load.
Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

namespace {

using velmora::bar::testing::itemNamed;

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const auto options = velmora::bar::LaunchOptions::parse(arguments);
  velmora::bar::registerFontFolder(QStringLiteral(VELMORA_BUNDLE_FONTS));

  // The gallery's own files are read from the source tree.
  velmora::bar::NetworkGuard guard({velmora::bar::bundleFolder(), QFileInfo(QStringLiteral(VELMORA_GALLERY_QML)).path()});
  QQmlApplicationEngine engine;
  velmora::bar::prepareEngine(engine, guard);
  engine.addImageProvider(QStringLiteral("menuicon"), new velmora::bar::testing::MenuIconProvider);
  engine.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_GALLERY_QML)));
  // A failed load leaves no root objects; that, or a root that is not a window, ends the run with
  // 1.
  auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
  if (!window) return 1;

  if (const auto hover = velmora::bar::optionValue(arguments, u"--hover")) {
    auto done = std::make_shared<bool>(false);
    // Waits for a drawn frame, when the items have their places. The signal can come from the
    // render thread, so the queued call brings the work to the window's thread.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, done, name = *hover] {
      // The first frame reads false and goes on; later ones read true and return, even if no item
      // was found.
      if (std::exchange(*done, true)) return;
      if (auto* item = itemNamed(window->contentItem(), name)) {
        // An unscaled 40 by 20 item at (100, 50) gives (120, 60).
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseMove(window, centre.toPoint());
      } else {
        qWarning("gallery: no item named %s", qPrintable(name));
      }
    }, Qt::QueuedConnection);
  }
  if (options.snapshot) velmora::bar::snapshotWhenShown(window, *options.snapshot);
  return QGuiApplication::exec();
}
