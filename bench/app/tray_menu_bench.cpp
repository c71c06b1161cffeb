// The tray menu with 200 opted-in repositories: building the model's entries, and the QMenu
// drawn from them updated in place (same shape) or built anew (shape changed), with the menu
// closed and open. Budgets: model 1 ms, QMenu update 5 ms, QMenu rebuild 30 ms.
#include <QApplication>
#include <QMenu>

#include <benchmark/benchmark.h>

#include "kit/tray/tray_menu_model.hpp"
#include "shell/menu_renderer.hpp"

namespace {

using velmora::kit::tray::MenuInput;
using velmora::kit::tray::TrayMenuModel;

MenuInput trayBenchInput(int projects) {
  MenuInput input;
  input.lastSyncLine = QStringLiteral("Last sync: 4 minutes ago");
  input.lastSummary = QStringLiteral("Synced 3 sessions · 1 skipped");
  input.cliPathLabel = QStringLiteral("CLI: ~/.local/bin/velmora");
  input.agents = {{"claude", "Claude Code", "Claude subscription", {"sonnet", "opus", "haiku"}},
                  {"codex", "Codex", "ChatGPT subscription", {"gpt-5", "gpt-5-codex", "o3"}}};
  input.agentId = QStringLiteral("claude");
  input.model = QStringLiteral("sonnet");
  for (int i = 0; i < projects; ++i) {
    const QString name = QStringLiteral("repository-%1").arg(i);
    input.projects.push_back({name, QStringLiteral("~/src/") + name, QStringLiteral("/home/u/src/") + name});
  }
  return input;
}

void BM_MenuModelRebuild(benchmark::State& state) {
  MenuInput input = trayBenchInput(200);
  int turn = 0;
  TrayMenuModel model([&] {
    input.lastSyncLine = QStringLiteral("Last sync: %1 minutes ago").arg(++turn % 50);
    return input;
  });
  for (auto _ : state) {
    model.rebuild();
    benchmark::DoNotOptimize(model.menu().size());
  }
}
BENCHMARK(BM_MenuModelRebuild)->Unit(benchmark::kMicrosecond);

// The model's rebuild and the renderer's answer to it; `open`: the menu is shown meanwhile.
void runMenuChanges(benchmark::State& state, bool changeShape) {
  const bool open = state.range(0) != 0;
  MenuInput input = trayBenchInput(200);
  int turn = 0;
  TrayMenuModel model([&] {
    ++turn;
    input.lastSyncLine = QStringLiteral("Last sync: %1 minutes ago").arg(turn % 50);
    if (changeShape) input.projects.resize(turn % 2 == 0 ? 200 : 199, input.projects.front());
    return input;
  });
  model.rebuild();
  velmora::bar::MenuRenderer renderer(model);
  if (open) renderer.menu()->popup(QPoint(0, 0));
  QCoreApplication::processEvents();
  for (auto _ : state) {
    model.rebuild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the replaced submenus
    if (open) QCoreApplication::processEvents();  // the open menu lays itself out again
  }
  renderer.menu()->hide();
}

void BM_QMenuUpdateInPlace(benchmark::State& state) { runMenuChanges(state, false); }
void BM_QMenuRebuild(benchmark::State& state) { runMenuChanges(state, true); }
BENCHMARK(BM_QMenuUpdateInPlace)->ArgName("open")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QMenuRebuild)->ArgName("open")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
