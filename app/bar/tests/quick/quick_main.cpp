#include <QDebug>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <atomic>
#include <cstdio>
#include <optional>

#include "kit/this_computer/testing/sessions_rig.hpp"
#include "shell/engine.hpp"
#include "shell/network_guard.hpp"
#include "theme/fonts.hpp"
#include "listener.hpp"
#include "menu_icon_provider.hpp"
#include "wiki_fixture.hpp"
#include "workspace_fixture.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

namespace {

// QML warnings outside test functions (a component that fails to load, a binding that breaks
// while a test file is built) fail the run; inside them, VlTestCase fails the test.
std::atomic<int> warnings{0};
QtMessageHandler previous = nullptr;

void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool fromQml = message.contains(QLatin1String(".qml")) || qstrncmp(context.category, "qml", 3) == 0 ||
                       qstrncmp(context.category, "js", 2) == 0;
  if (fromQml && type != QtDebugMsg && type != QtInfoMsg) ++warnings;
  previous(type, context, message);
}

// How many objects the engine is still making in the background (a list's rows past its edge):
// a test that ends while some are lets its engine end counting them.
class Incubation : public QObject {
  Q_OBJECT

 public:
  explicit Incubation(QQmlEngine& engine) : QObject(&engine), engine_(engine) {}
  Q_INVOKABLE int pending() const {
    const QQmlIncubationController* controller = engine_.incubationController();
    return controller ? controller->incubatingObjectCount() : 0;
  }

 private:
  QQmlEngine& engine_;
};

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void applicationAvailable() {
    velmora::bar::registerFontFolder(QStringLiteral(VELMORA_BUNDLE_FONTS));
    qputenv("VELMORA_APPEARANCE", "dark");
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    // The test files and the gallery are read from the source tree.
    if (!guard) guard.emplace(QStringList{velmora::bar::bundleFolder(), QStringLiteral(VELMORA_TEST_QML_DIR "/..")});
    velmora::bar::prepareEngine(*engine, *guard);
    engine->addImageProvider(QStringLiteral("menuicon"), new velmora::bar::testing::MenuIconProvider);
    engine->addImportPath(QStringLiteral(VELMORA_TEST_QML_DIR));
    // Where tests that take pictures for looking at write them; empty: they take none.
    engine->rootContext()->setContextProperty(QStringLiteral("shotFolder"), qEnvironmentVariable("VELMORA_SHOT_DIR"));
    // The sessions pages' real models over a scripted program.
    engine->rootContext()->setContextProperty(QStringLiteral("sessionsRig"), &rig);
    engine->rootContext()->setContextProperty(QStringLiteral("incubation"), new Incubation(*engine));
  }

 private:
  velmora::kit::testing::SessionsRig rig;
  std::optional<velmora::bar::NetworkGuard> guard;  // outlives every test file's engine
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previous = qInstallMessageHandler(countWarnings);
  qmlRegisterType<velmora::bar::testing::Listener>("Velmora.Testing", 1, 0, "Listener");
  qmlRegisterType<velmora::bar::testing::WikiFixture>("Velmora.Testing", 1, 0, "WikiFixture");
  qmlRegisterType<velmora::bar::testing::WorkspaceFixture>("Velmora.Testing", 1, 0, "WorkspaceFixture");
  Setup setup;
  const int failed = quick_test_main_with_setup(argc, argv, "bar_views", VELMORA_TEST_QML_DIR, &setup);
  if (warnings.load() > 0 && failed == 0) {
    std::fprintf(stderr, "FAIL: %d QML warning(s) outside test functions\n", warnings.load());
    return 1;
  }
  return failed;
}

#include "quick_main.moc"
