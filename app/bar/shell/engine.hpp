#pragma once

#include <QString>

class QQmlEngine;

namespace velmora::bar {

class NetworkGuard;

// What every engine that shows our QML needs (the app's, the tests', the gallery's):
// the Basic style, our modules' import path, the icon images, and no road to the network or
// to a file outside the bundle.
void prepareEngine(QQmlEngine& engine);
// The same for a program that shows QML files of its own from outside the bundle (the view
// tests, the gallery): `guard` lets its views read those files too, and outlives the engine.
void prepareEngine(QQmlEngine& engine, NetworkGuard& guard);

// The folder the program runs from.
QString bundleFolder();

}  // namespace velmora::bar
