#pragma once

#include <QApplication>
#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>

class QObject;
class QQuickWindow;

// What the tests of the whole app (its state and shell, as main() makes them, over canned
// answers and a home folder of the test) share to reach into its window.
namespace velmora::bar::testing {

class HostileHome;

// The test program's application, made as the app's main() makes it: offscreen on a desktop's
// screen, on no session bus, with the bundle's fonts, and `fixtures` after --api-fixtures among its own arguments
// (where the app reads its canned answers from).
class AppProcess {
 public:
  AppProcess(const char* program, const QString& fixtures, const QString& fonts);

 private:
  QByteArray program_;
  QByteArray option_ = "--api-fixtures";
  QByteArray folder_;
  char* arguments_[4];
  int count_ = 3;
  std::optional<QApplication> application_;
};

// Everything the window holds: items, what they declare (popups), and what popups hold whether
// shown or not.
QList<QObject*> everything(QQuickWindow* window);
// The first of them with this object name, or none.
QObject* named(QQuickWindow* window, const QString& name);
// Whether `object` is an instance of our QML type `type` (or of one made from it).
bool madeFrom(const QObject* object, QLatin1StringView type);
// The app's window on screen (the main window once open), or none.
QQuickWindow* shownWindow();
// Switches the app between its dark and light look.
bool setDark(QQuickWindow* window, bool dark);
// Saves the window as <name>.png in VELMORA_SHOT_DIR, when that is set.
void picture(QQuickWindow* window, const QString& name);
// Writes `bytes` to `path`, making its folder; false when it could not.
bool writeFile(const QString& path, const QByteArray& bytes);

// The main() of a test program of the whole app over the hostile home, where nothing answers
// (port 9 discards; the outside-text test makes sure nothing is fetched): makes the home and
// the application, points `home` at the home, then runs the tests. 2 when the home could not
// be written.
int runOverHostileHome(int argc, char** argv, HostileHome*& home);

}  // namespace velmora::bar::testing
