#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// The kit's QML module is a static plugin: it is linked in and imported by hand.
Q_IMPORT_QML_PLUGIN(Velmora_KitPlugin)

QUICK_TEST_MAIN(kit_qml)
