#pragma once

#include "kit/runner/runner_host.hpp"

// The job runner's view of the sync controller: its pause switch, program, server and runs.
namespace velmora::kit::sync_control {

class BarModel;

class BarRunnerHost final : public runner::RunnerHost {
  Q_OBJECT

 public:
  explicit BarRunnerHost(BarModel& bar, QObject* parent = nullptr);

  bool paused() const override;
  std::optional<QString> cliPath() const override;
  QUrl serverURL() const override;
  QCoro::Task<Run> runCLI(QStringList arguments) override;
  std::optional<QString> startRefusal(const QStringList& arguments) const override;

 private:
  BarModel& bar_;
};

}  // namespace velmora::kit::sync_control
