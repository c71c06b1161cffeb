/*
 * Drives the built app from outside, as a desktop would, for the tray tests. SetUp writes settings
 * into a temporary home, launch starts the app on that home, and the tests then wait for a tray
 * item, read its menu over D-Bus and click entries by id. Windows are found and typed into through
 * xdotool. The settings must be on disk before launch, and TearDown kills whatever still runs.
 */
#include "tray_end_to_end.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTest>

namespace velmora::bar::testing {
namespace {

// Flattens a menu into one string so that two readings can be compared. An unreadable menu gives
// "none" while an empty one gives "", so the two differ. An entry without a check mark reads the
// same as an unchecked one.
QString shapeOf(const std::optional<std::vector<MenuEntry>>& menu) {
  if (!menu) return QStringLiteral("none");
  QString shape;
  // A lambda cannot name itself, so it is handed itself as `self` to descend into the children.
  const auto add = [&](const auto& self, const std::vector<MenuEntry>& entries) -> void {
    for (const MenuEntry& entry : entries) {
      shape += QStringLiteral("%1:%2:%3:%4;").arg(entry.id).arg(entry.label).arg(entry.enabled).arg(
          entry.checked.value_or(false));
      self(self, entry.children);
    }
  };
  add(add, *menu);
  return shape;
}

}  // namespace

QStringList velmoraWindows() {
  QProcess search;
  // Titled "<page> — Velmora".
  search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", " — Velmora$"});
  search.waitForFinished(5000);
  return QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

void pressIn(const QString& window, const QString& keys) {
  // The key command below names no window, so the focus must have arrived first; --sync waits for
  // that.
  QProcess::execute(QStringLiteral("xdotool"), {"windowfocus", "--sync", window});
  QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", keys});
}

void TrayEndToEnd::SetUp() {
  ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
  ASSERT_TRUE(home.isValid());
  QDir().mkpath(configHome());
  // No sync may leave the machine: the server is a closed port on this one.
  QSettings settings(configHome() + "/Velmora/VelmoraBar.conf", QSettings::IniFormat);
  // QSettings flushes when it is destroyed at the end of SetUp, which is before a test can launch
  // the app.
  settings.setValue("serverURL", "http://127.0.0.1:9");
  settings.setValue("autoSync", false);
  settings.setValue("liveSync", false);
}

void TrayEndToEnd::TearDown() {
  for (auto& process : apps)
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(5000);
    }
}

QProcess& TrayEndToEnd::launch(const QStringList& arguments) {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", configHome());
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  environment.insert("QT_QPA_PLATFORM", "xcb");
  // Qt Quick's software renderer: the GL driver under Xvfb leaks from a module it unloads
  // again, which the leak checker of the sanitizer build can then not even name.
  environment.insert("QT_QUICK_BACKEND", "software");
  environment.insert("VELMORA_APPEARANCE", "dark");
  // The environment starts as a copy of the test's own, so a token set there would otherwise reach
  // the app.
  environment.remove("VELMORA_TOKEN");
  if (!temporaryFolder.isEmpty()) environment.insert("TMPDIR", temporaryFolder);
  process->setProcessEnvironment(environment);
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->start(QStringLiteral(VELMORA_BAR_EXECUTABLE), arguments);
  EXPECT_TRUE(process->waitForStarted(kPatience));
  // Held by pointer, so the reference returned here stays valid when a later launch grows the
  // vector.
  apps.push_back(std::move(process));
  return *apps.back();
}

int TrayEndToEnd::exitOf(QProcess& app, int patience) {
  // Waits with the event loop running rather than blocking, so the fakes in this process can go on
  // answering the app.
  if (!QTest::qWaitFor([&] { return app.state() == QProcess::NotRunning; }, patience)) return -1;
  return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
}

std::optional<std::vector<MenuEntry>> TrayEndToEnd::settledMenu(const QString& item) {
  std::optional<std::vector<MenuEntry>> last = menuOf(item);
  QString lastShape = shapeOf(last);
  QElapsedTimer unchanged;
  unchanged.start();
  QElapsedTimer waited;
  waited.start();
  // Two clocks: `unchanged` restarts at each new shape, `waited` never does. A last change seen at
  // 600 ms returns at about 1600 ms; a menu that keeps changing is returned as last seen after
  // kPatience.
  while (unchanged.elapsed() < 1000 && waited.elapsed() < kPatience) {
    QTest::qWait(100);
    auto now = menuOf(item);
    const QString shape = shapeOf(now);
    if (shape != lastShape) {
      last = std::move(now);
      lastShape = shape;
      unchanged.restart();
    }
  }
  return last;
}

bool TrayEndToEnd::click(const QString& item, const QString& label) {
  // The id is only good for the menu it was read from, so it is taken from a settled one and used
  // at once.
  const auto menu = settledMenu(item);
  if (!menu) return false;
  const MenuEntry* entry = findEntry(*menu, label);
  return entry && clickEntry(bus, item, entry->id);
}

QString TrayEndToEnd::waitForItem() {
  if (!QTest::qWaitFor([&] { return !watcher.items().isEmpty(); }, kPatience)) return {};
  return watcher.items().value(0);
}

}  // namespace velmora::bar::testing
