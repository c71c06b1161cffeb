// The main window on the canned service (--api-fixtures), as the app makes it: the time from
// choosing a destination to the next frame on screen (budget 50 ms), and from handing a 1 MiB
// page (every block kind, 10,000 wiki links) to the Markdown view to its first frame (budget
// 150 ms); from any other page to the Settings page's first frame (budget 150 ms); and the
// session pane's jumps through a transcript of 5,000 turns (budget 10 ms a jump); the Usage
// page over a year of days, from its making to its first frame (budget 100 ms). The Wiki
// sidebar over its model on a scripted service: one keystroke in the search (budget 0.5 ms)
// and 25 results from their arrival to the frame that shows them (budget 20 ms). Offscreen;
// run with the fixture folder the build makes, or the Settings page's own:
//   bar_window_bench <build>/app/bar/tests/fixtures/api
//   bar_window_bench app/bar/tests/fixtures/settings --benchmark_filter=SettingsArrival
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <random>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/transport_choice.hpp"
#include "kit/markdown/testing/bench_page.hpp"
#include "kit/navigation/destination.hpp"
#include "kit/navigation/router.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/this_computer/testing/sessions_rig.hpp"
#include "kit/usage/usage_model.hpp"
#include "kit/wiki/testing/scripted_roads.hpp"
#include "kit/wiki/wiki_model.hpp"
#include "kit/window/ask_brain_pages.hpp"
#include "shell/app_models.hpp"
#include "shell/app_state.hpp"
#include "shell/engine.hpp"
#include "shell/main_window.hpp"
#include "shell/web_graphics.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

namespace {

using velmora::kit::window::allDestinations;
using velmora::kit::window::Destination;

// The time from `change` to the end of the next frame of `window`; negative when none came.
// The time is read where the frame ends (on the render thread, when there is one), and the
// wait is an event loop that the frame ends: a polling wait would sleep through the update
// request and count its own naps.
template <class Change>
double windowBenchFrameAfter(QQuickWindow& window, Change change) {
  QElapsedTimer timer;
  QEventLoop loop;
  std::atomic<qint64> drawnAt{-1};
  const QMetaObject::Connection connection = QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&timer, &drawnAt, &loop] {
        qint64 none = -1;
        if (drawnAt.compare_exchange_strong(none, timer.nsecsElapsed()))
          QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
      },
      Qt::DirectConnection);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  timer.start();
  change();
  window.update();
  loop.exec();
  QObject::disconnect(connection);
  const qint64 drawn = drawnAt.load();
  return drawn >= 0 ? static_cast<double>(drawn) / 1e9 : -1;
}

// `window` at that size on screen.
void windowBenchShow(QQuickWindow& window, int width, int height) {
  window.resize(width, height);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) qFatal("the bench window was never shown");
}

// The app's state and main window, made once for all benchmarks.
struct WindowBenchApp {
  velmora::bar::AppState state{velmora::bar::LaunchOptions::parse(QCoreApplication::arguments()), nullptr};
  QQmlEngine engine;
  velmora::bar::AppModels models;
  std::unique_ptr<velmora::bar::MainWindow> window;

  WindowBenchApp() {
    velmora::bar::prepareEngine(engine);
    models.router = &state.router();
    models.bar = &state.bar();
    models.workspace = &state.workspace();
    models.pages = &state.askBrainPages();
    window = std::make_unique<velmora::bar::MainWindow>(engine, models);
    window->open();
    if (!QTest::qWaitForWindowExposed(window->window())) qFatal("the main window was never shown");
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
  windowBenchShow(window, 900, 700);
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

// The Wiki sidebar in a window of its own, bound to a model whose searches answer at once
// with 25 results, after a wait of 1 ms instead of the 250 ms a user gets.
struct WikiBenchSidebar {
  std::shared_ptr<velmora::kit::testing::ScriptedTransport> transport =
      std::make_shared<velmora::kit::testing::ScriptedTransport>();
  velmora::kit::wiki::WikiModel model{velmora::kit::testing::scriptedWikiRoads(transport),
                                      [] { return QUrl(QStringLiteral("https://brain.test")); },
                                      velmora::kit::wiki::WikiOptions{std::chrono::milliseconds(1)}};
  QQuickWindow window;
  std::unique_ptr<QObject> sidebar;
  QElapsedTimer landed;     // started when results land
  double drawnAfter = -1;   // seconds from landing to the end of the next frame

  WikiBenchSidebar() {
    QString results;
    for (int i = 0; i < 25; ++i) {
      results += QStringLiteral(R"(%1{"title":"Result %2 about the launch plan","url":"%3","snippet":"%4"})")
                     .arg(i == 0 ? "" : ",")
                     .arg(i)
                     .arg(i % 2 ? QStringLiteral("https://brain.test/wiki.html?slug=page-%1").arg(i)
                                : QStringLiteral("https://docs.example.test/r%1").arg(i))
                     .arg(QStringLiteral("A line of the page that matched, long enough to wrap once. ").repeated(3));
    }
    transport->on("GET", QStringLiteral("/v1/search"),
                  {velmora::kit::testing::Scripted::json(200, (R"({"results":[)" + results + "]}").toUtf8())});
    window.resize(300, 900);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return;  // no sidebar: the benchmarks say so
    // Made before the sidebar: the clock starts before the sidebar's bindings see the results.
    QObject::connect(&model, &velmora::kit::wiki::WikiModel::resultsChanged, &window, [this] {
      if (model.results().isLoaded()) landed.start();
    });
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
      if (landed.isValid() && drawnAfter < 0) drawnAfter = static_cast<double>(landed.nsecsElapsed()) / 1e9;
    });
    QQmlComponent component(&windowBenchApp->engine);
    component.setData("import QtQuick\nimport Velmora.Bar\nWikiSidebar { width: 300; height: 900 }",
                      QUrl(QStringLiteral("qrc:/wiki_bench.qml")));
    sidebar.reset(component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}}));
    if (auto* item = qobject_cast<QQuickItem*>(sidebar.get())) item->setParentItem(window.contentItem());
  }
};

// One more character in the search field: the model restarts its wait, the sidebar follows.
void WikiSearchKeystroke(benchmark::State& state) {
  WikiBenchSidebar bench;
  if (!bench.sidebar) {
    state.SkipWithError("the sidebar could not be made");
    return;
  }
  QString text;
  for (auto _ : state) {
    text += QLatin1Char('a' + static_cast<char>(text.size() % 26));
    if (text.size() > 40) text = QStringLiteral("b");
    bench.model.setQuery(text);
  }
  QTest::qWait(20);  // after the timed loop: the last search runs, the cancelled waits end
}
BENCHMARK(WikiSearchKeystroke)->Unit(benchmark::kMicrosecond);

// From the moment 25 results land in the model to the end of the frame that shows them.
void WikiResultsDrawn(benchmark::State& state) {
  WikiBenchSidebar bench;
  if (!bench.sidebar) {
    state.SkipWithError("the sidebar could not be made");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    bench.model.setQuery(QString());
    windowBenchFrameAfter(bench.window, [] {});
    bench.landed.invalidate();
    bench.drawnAfter = -1;
    bench.model.setQuery(QStringLiteral("launch %1").arg(++round));
    if (!QTest::qWaitFor([&] { return bench.drawnAfter >= 0; }, 10000)) {
      state.SkipWithError("no frame");
      return;
    }
    state.SetIterationTime(bench.drawnAfter);
  }
}
BENCHMARK(WikiResultsDrawn)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// A shown session of `turns` turns, every other one with a tool call, as `logs show` prints it.
QByteArray windowBenchLongShow(int turns) {
  QByteArray json = R"({"file":"/logs/long.jsonl","opted_in":true,"redacted":2,"record":{"agent":"claude_code","turns":[)";
  for (int n = 0; n < turns; ++n) {
    if (n > 0) json += ',';
    json += n % 2 == 0 ? R"({"role":"user","at":"2025-09-01T10:00:00Z","text":"Turn )" + QByteArray::number(n) +
                             R"( asks for a change to the parser and a test for it."})"
                       : R"({"role":"assistant","model":"model-a","text":"Done: the parser now reads the new field.",)"
                         R"("tool_calls":[{"name":"Bash","input":"make test","output":"ok\n","exit_code":0}]})";
  }
  return json + "]}}\n";
}

// The session pane over the real sessions model with one selected session of 5,000 turns:
// one iteration jumps to a random turn and lays the list out at once.
void TranscriptJumps(benchmark::State& state) {
  velmora::kit::testing::SessionsRig rig;
  rig.answer(QStringLiteral("sync"),
             QStringLiteral(R"({"dry_run":true,"sessions":[{"agent":"claude_code","session_id":"long","repo":"/src/app",)"
                            R"("status":"would_upload","ended_at":"2025-09-01T10:00:00Z","branch":"main",)"
                            R"("file":"/logs/long.jsonl"}]})"
                            "\n"));
  rig.answer(QStringLiteral("show"), QString::fromUtf8(windowBenchLongShow(5'000)));
  auto* sessions = rig.make();
  sessions->reload();
  if (!QTest::qWaitFor([&] { return sessions->totalCount() == 1; }, 20'000)) qFatal("the sessions never loaded");
  sessions->setSelectionText(QStringLiteral("claude_code/long"));
  if (!QTest::qWaitFor([&] { return sessions->record()->rowCount() == 5'000; }, 20'000)) {
    state.SkipWithError("the transcript did not load");
    return;
  }
  QQuickWindow window;
  windowBenchShow(window, 700, 800);
  QQmlComponent component(&windowBenchApp->engine);
  component.setData("import QtQuick\nimport Velmora.Bar\nSessionDetail { width: 700; height: 800 }",
                    QUrl(QStringLiteral("qrc:/window_bench_sessions.qml")));
  std::unique_ptr<QObject> made(
      component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(sessions)}}));
  auto* pane = qobject_cast<QQuickItem*>(made.get());
  if (!pane) {
    state.SkipWithError(component.errorString().toStdString().c_str());
    return;
  }
  pane->setParentItem(window.contentItem());
  auto* list = pane->findChild<QQuickItem*>(QStringLiteral("transcriptTurns"));
  if (!list) {
    state.SkipWithError("no transcript list");
    return;
  }
  windowBenchFrameAfter(window, [] {});
  std::mt19937 random(7);
  std::uniform_int_distribution<int> turn(0, 4'999);
  for (auto _ : state) {
    const int to = turn(random);
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, to), Q_ARG(int, 0));
    QMetaObject::invokeMethod(list, "forceLayout");
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    // The bubbles left behind go as they would once the app's event loop runs again; kept,
    // they would pile up over the iterations and slow every later jump.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(TranscriptJumps)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// A usage answer of `days` days in a row, every one busy, with the month's spend.
QByteArray windowBenchUsageOfDays(int days) {
  const QDate first(2025, 12, 17);
  QByteArray json = R"({"workspace_id":"ws_bench","status":"ok","month_to_date_usd_micros":61230000,"days":[)";
  for (int i = 0; i < days; ++i) {
    if (i > 0) json += ',';
    json += R"({"day":")" + first.addDays(i).toString(Qt::ISODate).toUtf8() + R"(","model_requests":)" +
            QByteArray::number((i * 37) % 180 + 20) + R"(,"prompt_tokens":)" + QByteArray::number((i * 7919) % 90000 + 10000) +
            R"(,"completion_tokens":)" + QByteArray::number((i * 4241) % 30000 + 3000) + '}';
  }
  return json + "]}";
}

// The Usage page made over a model that already holds a year of days: from making the page
// to the end of its first frame (budget 100 ms). The limits are the canned service's.
void UsageFirstFrame(benchmark::State& state) {
  using velmora::kit::testing::Scripted;
  velmora::kit::testing::WorkspaceRig accounts;
  accounts.markCLIChecked();
  accounts.save(QStringLiteral("ws_bench"), QStringLiteral("Bench"), QStringLiteral("tok-1"), true);
  accounts.network->on("GET", QStringLiteral("/v1/me"),
                       {Scripted::json(200, velmora::kit::testing::meBody(QStringLiteral("ws_bench"), QStringLiteral("Bench")))});
  accounts.network->on("GET", QStringLiteral("/v1/usage/daily"), {Scripted::json(200, windowBenchUsageOfDays(365))});
  QFile limits(velmora::kit::api::cannedFolder(QCoreApplication::arguments()).value_or(QString()) +
               QStringLiteral("/GET_v1_settings_budgets.json"));
  if (!limits.open(QIODevice::ReadOnly)) {
    state.SkipWithError("no limits in the fixture folder");
    return;
  }
  accounts.network->on("GET", QStringLiteral("/v1/settings/budgets"), {Scripted::json(200, limits.readAll())});
  velmora::kit::usage::UsageModel model(accounts.make());
  model.start();
  if (!QTest::qWaitFor([&] { return !model.loading(); }, 10000) || model.property("bars").toList().size() != 365) {
    state.SkipWithError("the year of usage did not load");
    return;
  }
  QQuickWindow window;
  windowBenchShow(window, 1180, 900);
  QQmlComponent component(&windowBenchApp->engine);
  component.setData("import QtQuick\nimport Velmora.Bar\nUsageView { width: 1180; height: 900 }",
                    QUrl(QStringLiteral("qrc:/window_bench_usage.qml")));
  windowBenchFrameAfter(window, [] {});
  double slowest = 0;
  for (auto _ : state) {
    std::unique_ptr<QObject> page;
    const double seconds = windowBenchFrameAfter(window, [&] {
      page.reset(component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}}));
      if (auto* item = qobject_cast<QQuickItem*>(page.get())) item->setParentItem(window.contentItem());
    });
    if (!page || seconds < 0) {
      state.SkipWithError(page ? "no frame" : component.errorString().toStdString().c_str());
      return;
    }
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
    page.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["slowest_ms"] = slowest * 1000;
}
BENCHMARK(UsageFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  // The Brain page's web view plugin, where the build makes it (the app finds it in its bundle).
  qputenv("QML_IMPORT_PATH", VELMORA_BUILD_QML_DIR);
  QApplication app(appCount, appArguments.data());
  // As the app does before its first window.
  velmora::bar::shareGraphicsWithWebViews();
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
