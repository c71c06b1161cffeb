#include <QApplication>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// The main window's QML comes from the module compiled into the program.
Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

// Under LeakSanitizer: a window exposed offscreen leaves Qt's raster paint-engine, image and
// scene-graph texture caches behind (indirect leaks in cycles among Qt's own objects, no frame
// of ours), as lsan.supp says for the tray test's app. Named here so that a run by hand is
// checked the same way. Nothing outside Qt's libraries is suppressed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6Gui\nleak:libQt6Quick\n"; }

// The bar's C++ tests draw into images and offscreen windows: no display needed.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // the tray menu is a widget
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
