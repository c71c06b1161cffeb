#pragma once

class QQmlEngine;

namespace velmora::bar {

// What every engine that shows our QML needs (the app's, the tests', the gallery's):
// the Basic style, our modules' import path, the icon images, and no road to the network.
void prepareEngine(QQmlEngine& engine);

}  // namespace velmora::bar
