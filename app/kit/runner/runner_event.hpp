#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>

// One event line that `velmora --json jobs run` prints on standard output.
namespace velmora::kit::runner {

namespace runner_events {
struct Started { QStringList agents; bool operator==(const Started&) const = default; };
struct Claimed {
  QString job, kind;
  std::optional<QString> agent, model;
  bool operator==(const Claimed&) const = default;
};
struct Done {
  QString job, kind;
  std::optional<double> seconds;
  std::int64_t promptTokens = 0, completionTokens = 0;
  bool operator==(const Done&) const = default;
};
struct Failed { QString job, reason; bool operator==(const Failed&) const = default; };
struct Error { QString message; bool operator==(const Error&) const = default; };  // already scrubbed
struct Other { QString name; bool operator==(const Other&) const = default; };
struct Stopped { bool operator==(const Stopped&) const = default; };
}  // namespace runner_events

using RunnerEvent = std::variant<runner_events::Started, runner_events::Claimed, runner_events::Done,
                                 runner_events::Failed, runner_events::Error, runner_events::Other,
                                 runner_events::Stopped>;

// None for anything that is not an object with a text "event": stray output is ignored.
std::optional<RunnerEvent> parseRunnerEvent(const QString& line);

}  // namespace velmora::kit::runner
