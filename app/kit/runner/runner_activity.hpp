#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "kit/runner/runner_agent.hpp"
#include "kit/runner/runner_event.hpp"

// The job runner's state as the menu and settings show it, folded from its events.
namespace velmora::kit::runner {

struct RunnerActivity {
  struct Current {
    QString job, kind;
    std::optional<QString> model;
    QDateTime since;
    bool operator==(const Current&) const = default;
  };
  struct Finished {
    QString kind;
    QDateTime at;
    std::int64_t tokens = 0;
    bool operator==(const Finished&) const = default;
  };

  bool running = false;
  std::optional<Current> current;
  std::optional<Finished> lastDone;
  std::optional<QString> lastError;
  std::int64_t completed = 0;
  std::int64_t failed = 0;

  void apply(const RunnerEvent& event, const QDateTime& at);
  // The runner child ended; `message` is the already scrubbed failure text.
  void exited(const std::optional<QString>& message);
  // One to three status lines; token counts grouped as `locale` writes them.
  QStringList lines(RunnerAgent agent, const QDateTime& now, const QLocale& locale = QLocale()) const;
  // "just now", "N min ago", "N h ago" or "N d ago".
  static QString ago(const QDateTime& date, const QDateTime& now);

  bool operator==(const RunnerActivity&) const = default;
};

// How long to wait before starting the runner again after it exited.
struct RunnerBackoff {
  std::int64_t failures = 0;  // consecutive short runs so far

  // 5 s doubling per short run (120 s or less) up to 300 s; a longer run starts a new series.
  double next(double ranForSeconds);
  void reset() { failures = 0; }
  bool operator==(const RunnerBackoff&) const = default;
};

}  // namespace velmora::kit::runner
