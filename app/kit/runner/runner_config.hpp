#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

#include "kit/async/cancel_token.hpp"
#include "kit/runner/runner_agent.hpp"

// What the job runner's halves share: the user's choice and the clocks and delays.
namespace velmora::kit::runner {

// What the user chose: the runner on or off, its agent and the agent's model.
struct RunnerChoice {
  bool enabled = false;
  RunnerAgent agent = RunnerAgent::Claude;
  QString model;
};

struct RunnerModelConfig {
  using Clock = std::function<QDateTime()>;
  // Sleeps for the delay; false when the token fired first.
  using Sleep = std::function<QCoro::Task<bool>(std::chrono::milliseconds, async::CancelToken)>;

  Clock now;    // the wall clock when empty
  Sleep sleep;  // the event loop's timers when empty
  std::chrono::milliseconds missingProgramDelay{std::chrono::seconds(60)};
  // How long a stopped child has between SIGTERM and SIGKILL; at quit, the shorter one.
  std::chrono::milliseconds stopGrace{std::chrono::seconds(10)};
  std::chrono::milliseconds quitGrace{std::chrono::seconds(2)};
};

}  // namespace velmora::kit::runner
