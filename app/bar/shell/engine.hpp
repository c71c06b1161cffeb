#pragma once

class QQmlEngine;

namespace velmora::bar {

// What every engine that shows our QML needs (the app's, the tests', the gallery's):
// the Basic style, our modules' import path and the icon images.
void prepareEngine(QQmlEngine& engine);

}  // namespace velmora::bar
