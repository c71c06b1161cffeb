/*
 * Gives whole-app tests an application without a real display or session bus, and ways to look
 * into its window. runOverHostileHome builds the home, then the application, then runs the tests.
 * The lookups all rest on one walk from the window's content item, made afresh on each call, so
 * their results are plain pointers that last only as long as the objects do.
 */
#include "whole_app.hpp"

#include "outside/hostile_home.hpp"
#include "theme/fonts.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

#include <gtest/gtest.h>

namespace velmora::bar::testing {
namespace {

// Visual children and QObject children are separate trees, and an item is often in both; `seen`
// keeps it from being listed twice. Parents come before their children.
void collect(QObject* object, QList<QObject*>& into, QSet<QObject*>& seen) {
  if (!object || seen.contains(object)) return;
  seen.insert(object);
  into.append(object);
  if (auto* item = qobject_cast<QQuickItem*>(object))
    for (QQuickItem* child : item->childItems()) collect(child, into, seen);
  for (QObject* child : object->children()) collect(child, into, seen);
}

}  // namespace

// QApplication keeps using the argument count and array it is given, so both are members, as are
// the byte arrays the pointers lead into. The platform variable is set before the application is
// made because its constructor picks the platform; fonts can only be registered after it.
AppProcess::AppProcess(const char* program, const QString& fixtures, const QString& fonts)
    : program_(program), folder_(fixtures.toUtf8()), arguments_{program_.data(), option_.data(), folder_.data(), nullptr} {
  // A desktop's screen, on which the window opens at its own size.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMORA_DESKTOP_SCREEN);
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  application_.emplace(count_, arguments_);
  registerFontFolder(fonts);
}

QList<QObject*> everything(QQuickWindow* window) {
  QList<QObject*> all;
  QSet<QObject*> seen;
  collect(window->contentItem(), all, seen);
  return all;
}

QObject* named(QQuickWindow* window, const QString& name) {
  for (QObject* object : everything(window))
    if (object->objectName() == name) return object;
  return nullptr;
}

bool madeFrom(const QObject* object, QLatin1StringView type) {
  for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
    const QLatin1StringView name(meta->className());
    // QML names its generated classes like Chip_QMLTYPE_12. Asking for "_QML" right after the name
    // keeps "Chip" from matching ChipRow_QMLTYPE_3.
    if (name.startsWith(type) && name.sliced(type.size()).startsWith(QLatin1StringView("_QML"))) return true;
  }
  return false;
}

QQuickWindow* shownWindow() {
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible()) return quick;
  return nullptr;
}

bool setDark(QQuickWindow* window, bool dark) {
  QQmlEngine* engine = qmlEngine(window);
  // Negative when no such type is registered.
  const int type = qmlTypeId("Velmora.Bar", 1, 0, "Appearance");
  if (!engine || type < 0) return false;
  engine->singletonInstance<QObject*>(type)->setProperty("dark", dark);
  return true;
}

void picture(QQuickWindow* window, const QString& name) {
  const QString folder = qEnvironmentVariable("VELMORA_SHOT_DIR");
  if (!folder.isEmpty()) window->grabWindow().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  QFile file(path);
  // A short write counts as failure too.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int runOverHostileHome(int argc, char** argv, HostileHome*& home) {
  HostileHome made;
  const AppProcess process(argv[0], made.fixtures(), QStringLiteral(VELMORA_BUNDLE_FONTS));
  if (!made.prepare(9, QStringLiteral(VELMORA_HOSTILE_TEMPLATES), QStringLiteral(VELMORA_CLI))) return 2;
  home = &made;
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // `made` dies on return, so the caller's pointer must not outlive it.
  home = nullptr;
  return result;
}

}  // namespace velmora::bar::testing
