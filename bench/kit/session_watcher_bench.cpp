#include <benchmark/benchmark.h>

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include "kit/sync/session_watcher.hpp"

namespace {

using velmora::kit::sync::SessionWatcher;

// Two transcript roots of 2,500 folders each (the root, 49 projects or days, 50 sessions in
// each): 5,000 folders, as a long-used machine has.
struct Roots {
  Roots() {
    const QDir base(dir.path());
    for (const QString& root : {QStringLiteral("claude"), QStringLiteral("codex")}) {
      for (int group = 0; group < 49; ++group) {
        for (int session = 0; session < 50; ++session) {
          base.mkpath(QStringLiteral("%1/g%2/s%3").arg(root).arg(group).arg(session));
        }
      }
      list << base.filePath(root);
    }
  }
  QTemporaryDir dir;
  QStringList list;
};

// From start until every folder is watched (the walk runs on the watcher's worker).
void BM_SessionWatcherStart(benchmark::State& state) {
  const Roots roots;
  SessionWatcher watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &SessionWatcher::ready, &loop, &QEventLoop::quit);
  for (auto _ : state) {
    benchmark::DoNotOptimize(watcher.start(roots.list, 3.0));
    loop.exec();
    state.PauseTiming();
    watcher.stop();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SessionWatcherStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
