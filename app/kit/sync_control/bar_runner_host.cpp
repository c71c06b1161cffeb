#include "kit/sync_control/bar_runner_host.hpp"

#include "kit/sync_control/bar_model.hpp"

namespace velmora::kit::sync_control {

BarRunnerHost::BarRunnerHost(BarModel& bar, QObject* parent) : runner::RunnerHost(parent), bar_(bar) {
  // The pause switch is one of the settings; the program path moves with its own signal.
  connect(&bar_, &BarModel::settingsChanged, this, &runner::RunnerHost::pausedChanged);
  connect(&bar_, &BarModel::cliPathChanged, this, &runner::RunnerHost::changed);
}

bool BarRunnerHost::paused() const { return bar_.paused(); }

std::optional<QString> BarRunnerHost::cliPath() const { return bar_.cliPath(); }

QUrl BarRunnerHost::serverURL() const { return bar_.serverURL(); }

std::optional<QString> BarRunnerHost::startRefusal(const QStringList& arguments) const {
  return bar_.cliRefusal(arguments);
}

QCoro::Task<runner::RunnerHost::Run> BarRunnerHost::runCLI(QStringList arguments) {
  // Nothing of this object is touched after the run: the model's own lifetime guards it.
  auto run = bar_.runCLI(std::move(arguments));
  co_return co_await std::move(run);
}

}  // namespace velmora::kit::sync_control
