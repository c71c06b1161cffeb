/*
 * Measures how long live sync takes to react to a transcript write, using a temporary home,
 * in-memory stores and a fake command line tool. The bar model is switched on and must report
 * ready before the first write. Each iteration then appends a line, times the wait until the
 * model's phase is Syncing, and lets that run finish before writing again. All waiting spins the
 * event loop on this thread, so timers and signals keep being delivered.
 */
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/testing/platform_doubles.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/sync_control/testing/fake_velmora.hpp"

namespace {

using namespace velmora::kit;

// Spins the event loop until `done` holds (at most 30 s).
template <class Done>
void spinUntil(Done done) {
  QElapsedTimer limit;
  limit.start();
  // The condition is tested about every 5 ms, so a measured wait can run over by roughly that
  // much. One that already holds returns at once.
  while (!done() && limit.elapsed() < 30'000) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// Live sync with real timers and the real watcher, a 2 s quiet period and a 0.5 s flush tick:
// from the last write of a transcript to the start of the sync run that names it.
void BM_LiveSyncWriteToRun(benchmark::State& state) {
  QTemporaryDir root;
  const QString home = root.filePath(QStringLiteral("home"));
  const QString transcript = home + QStringLiteral("/.claude/projects/p/session.jsonl");
  QDir().mkpath(home + QStringLiteral("/.claude/projects/p"));
  testing::FakeVelmora velmora(root.filePath(QStringLiteral("bin")));
  velmora.answer(QStringLiteral("sync"), {"{}\n"});
  testing::MemoryStores stores;
  accounts::KeyringWorker keyring(root.filePath(QStringLiteral("settings.conf")), stores.keyring());
  events::AppEvents events;
  testing::ScriptedPrompter prompter;
  testing::RecordingUrlOpener opener;
  testing::MemoryLoginItem loginItem;
  sync_control::BarOptions options;
  options.settingsPath = keyring.settingsPath();
  options.home = home;
  options.ledgerPath = root.filePath(QStringLiteral("ledger.json"));
  options.bundledCLI = velmora.path();
  options.environment = {{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")}, {QStringLiteral("HOME"), home}};
  options.config.idle = 2;
  options.config.flushTick = std::chrono::milliseconds(500);
  // Declared after the services it is given, so it is destroyed before them.
  sync_control::BarModel model(sync_control::BarServices{events, keyring, prompter, opener, loginItem, nullptr}, std::move(options));
  bool ready = false;
  // Connected before live sync is switched on, so the ready signal cannot be missed.
  QObject::connect(&model, &sync_control::BarModel::liveSyncReady, [&ready] { ready = true; });
  model.setLiveSync(true);
  spinUntil([&] { return ready; });
  int synced = 0;
  QObject::connect(&events, &events::AppEvents::synced, [&synced] { ++synced; });

  for (auto _ : state) {
    {
      // The inner scope closes the file, which flushes the line to disk before the clock starts.
      QFile file(transcript);
      file.open(QIODevice::Append);
      file.write("{}\n");
    }
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    spinUntil([&] { return model.phaseKind() == sync::SyncPhase::Kind::Syncing; });
    // Manual time is given in seconds: 2,250,000,000 ns becomes 2.25. The quiet period is part of
    // it.
    state.SetIterationTime(static_cast<double>(sinceWrite.nsecsElapsed()) / 1e9);
    const int before = synced;
    // Without this wait the next iteration could find the phase still Syncing from this run and
    // record almost no time.
    spinUntil([&] { return synced > before; });
  }
}
BENCHMARK(BM_LiveSyncWriteToRun)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
