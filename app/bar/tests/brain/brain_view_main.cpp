#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "shell/web_graphics.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

// Chromium's own allocations are freed in an order LeakSanitizer cannot follow, and fontconfig
// keeps its caches; a window exposed offscreen leaves Qt's raster paint-engine, image and
// texture caches behind, as the bar's other tests note. Nothing outside these libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore\nleak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Quick\n";
}
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

// The Brain web view for real, drawing offscreen. Chromium's sandbox refuses to run as root,
// as the test machines do: this test program alone turns it off (the app never does). Set
// here because a discovered test's environment carries only one variable.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The web view's plugin, where the build makes it (the app finds it in its bundle).
  qputenv("QML_IMPORT_PATH", VELMORA_BUILD_QML_DIR);
  // With Widgets linked, QtTest's key clicks expect the widget application.
  QApplication app(argc, argv);
  // As the app does before its first window: the web engine is read only when a view needs it.
  velmora::bar::shareGraphicsWithWebViews();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
