#include <QApplication>

#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// The main window's QML comes from the module compiled into the program.
Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

// The bar's C++ tests draw into images and offscreen windows: no display needed.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // the tray menu is a widget
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
