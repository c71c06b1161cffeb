// The main window on the canned service (--api-fixtures), as the app makes it: the time from
// choosing a destination to the next frame on screen (budget 50 ms), and from handing a 1 MiB
// page (every block kind, 10,000 wiki links) to the Markdown view to its first frame (budget
// 150 ms), and from any other page to the Settings page's first frame (budget 150 ms).
// Offscreen; run with the fixture folder the build makes, or the Settings page's own:
//   bar_window_bench <build>/app/bar/tests/fixtures/api
//   bar_window_bench app/bar/tests/fixtures/settings --benchmark_filter=SettingsArrival
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "kit/accounts/workspace_model.hpp"
#include "kit/bar/bar_model.hpp"
#include "kit/markdown/testing/bench_page.hpp"
#include "kit/window/ask_brain_pages.hpp"
#include "kit/window/destination.hpp"
#include "kit/window/router.hpp"
#include "shell/app_state.hpp"
#include "shell/engine.hpp"
#include "shell/main_window.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

namespace {

using velmora::kit::window::allDestinations;
using velmora::kit::window::Destination;

// The time from `change` to the end of the next frame of `window`; negative when none came.
// The time is read where the frame ends (on the render thread, when there is one), not when the
// wait below next looks: its polling sleeps would be counted too.
template <class Change>
double windowBenchFrameAfter(QQuickWindow& window, Change change) {
  QElapsedTimer timer;
  std::atomic<qint64> drawnAt{-1};
  const QMetaObject::Connection connection = QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&timer, &drawnAt] {
        qint64 none = -1;
        drawnAt.compare_exchange_strong(none, timer.nsecsElapsed());
      },
      Qt::DirectConnection);
  timer.start();
  change();
  window.update();
  const bool came = QTest::qWaitFor([&drawnAt] { return drawnAt.load() >= 0; }, 10000);
  QObject::disconnect(connection);
  return came ? static_cast<double>(drawnAt.load()) / 1e9 : -1;
}

// The app's state and main window, made once for all benchmarks.
struct WindowBenchApp {
  velmora::bar::AppState state{velmora::bar::LaunchOptions::parse(QCoreApplication::arguments()), nullptr};
  QQmlEngine engine;
  std::unique_ptr<velmora::bar::MainWindow> window;

  WindowBenchApp() {
    velmora::bar::prepareEngine(engine);
    window = std::make_unique<velmora::bar::MainWindow>(engine, state.router(), &state.bar(), &state.workspace());
    window->provide(QStringLiteral("pages"), &state.askBrainPages());
    window->open();
    QTest::qWaitForWindowExposed(window->window());
    QTest::qWait(500);  // the saved sign-ins are read and the first page settles
  }
};
WindowBenchApp* windowBenchApp = nullptr;

// From the Settings page to the benchmark's destination, timed; then back, not timed.
void DestinationSwitch(benchmark::State& state) {
  const Destination to = allDestinations[static_cast<std::size_t>(state.range(0))];
  auto& router = windowBenchApp->state.router();
  QQuickWindow& window = *windowBenchApp->window->window();
  state.SetLabel(velmora::kit::window::destinationName(to).toStdString());
  for (auto _ : state) {
    router.setDestination(Destination::Settings);
    windowBenchFrameAfter(window, [] {});
    const double seconds = windowBenchFrameAfter(window, [&] { router.setDestination(to); });
    if (seconds < 0) state.SkipWithError("no frame");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(DestinationSwitch)->DenseRange(0, 7)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// From each other page in turn to the Settings page, timed to the next frame (budget 150 ms).
// Each arrival makes a fresh page state, which starts its loads from the canned service.
void SettingsArrival(benchmark::State& state) {
  auto& router = windowBenchApp->state.router();
  QQuickWindow& window = *windowBenchApp->window->window();
  std::size_t next = 0;
  double slowest = 0;
  for (auto _ : state) {
    const Destination from = allDestinations[next++ % (allDestinations.size() - 1)];
    router.setDestination(from);
    windowBenchFrameAfter(window, [] {});
    QTest::qWait(50);  // the page left behind settles its own loads
    const double seconds = windowBenchFrameAfter(window, [&] { router.setDestination(Destination::Settings); });
    if (seconds < 0) state.SkipWithError("no frame");
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
  }
  state.counters["slowest_ms"] = slowest * 1000;
}
static_assert(allDestinations.back() == Destination::Settings);
BENCHMARK(SettingsArrival)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

// A Markdown view the size of the window's detail column, given a 1 MiB page.
void MarkdownDraw(benchmark::State& state) {
  const QString page = velmora::kit::testing::markdownBenchPage(1 << 20);
  QQuickWindow window;
  window.resize(900, 700);
  window.show();
  QTest::qWaitForWindowExposed(&window);
  QQmlComponent component(&windowBenchApp->engine);
  component.setData("import QtQuick\nimport Velmora.Bar\nMarkdownView { width: 900; height: 700 }",
                    QUrl(QStringLiteral("qrc:/window_bench.qml")));
  for (auto _ : state) {
    std::unique_ptr<QObject> made(component.create());
    auto* view = qobject_cast<QQuickItem*>(made.get());
    if (!view) {
      state.SkipWithError(component.errorString().toStdString().c_str());
      return;
    }
    view->setParentItem(window.contentItem());
    windowBenchFrameAfter(window, [] {});
    const double seconds = windowBenchFrameAfter(window, [&] { view->setProperty("markdown", page); });
    if (seconds < 0) state.SkipWithError("no frame");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(MarkdownDraw)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <fixture folder> [benchmark options]\n", argv[0]);
    return 2;
  }
  // A home of its own: nothing of the user's settings or sign-ins is read or written.
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The app reads the fixture folder from its arguments, as --api-fixtures.
  QByteArray folder = argv[1];
  QByteArray option = "--api-fixtures";
  std::vector<char*> appArguments{argv[0], option.data(), folder.data()};
  int appCount = static_cast<int>(appArguments.size());
  QtWebEngineQuick::initialize();
  QApplication app(appCount, appArguments.data());
  argv[1] = argv[0];
  int benchCount = argc - 1;
  benchmark::Initialize(&benchCount, argv + 1);
  {
    WindowBenchApp made;
    windowBenchApp = &made;
    benchmark::RunSpecifiedBenchmarks();
    windowBenchApp = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
