/*
 * Folds the runner's events into one state, words that state as status lines, and works out the
 * wait before a restart. apply() takes the events and exited() the end of the child, while lines()
 * just reads, so calling it again with a later `now` merely ages the text. RunnerBackoff shares
 * nothing with the activity and keeps its own count.
 */
#include "kit/runner/runner_activity.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::kit::runner {
namespace {

// Joins the lambdas into one object whose overloads std::visit chooses from by event type; an
// event type that no handler accepts stops the build.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

// Goes by the letter, not the sound. The empty check is needed because contains() is true for an
// empty text, which would give "an".
QString article(const QString& kind) {
  static const QString vowels = QStringLiteral("aeiou");
  return !kind.isEmpty() && vowels.contains(kind.left(1).toLower()) ? QStringLiteral("an") : QStringLiteral("a");
}

}  // namespace

void RunnerActivity::apply(const RunnerEvent& event, const QDateTime& at) {
  using namespace runner_events;
  std::visit(Overloaded{
                 [&](const Started&) {
                   running = true;
                   lastError.reset();
                 },
                 [&](const Claimed& e) { current = Current{e.job, e.kind, e.model, at}; },
                 [&](const Done& e) {
                   // Ends whatever job is current; the event's job id is not compared with it.
                   current.reset();
                   ++completed;
                   lastDone = Finished{e.kind, at, e.promptTokens + e.completionTokens};
                   lastError.reset();
                 },
                 [&](const Failed& e) {
                   current.reset();
                   ++failed;
                   lastError = QStringLiteral("Last job failed: ") + e.reason;
                 },
                 [&](const Error& e) { lastError = e.message; },
                 [&](const Other&) {},
                 [&](const Stopped&) {
                   running = false;
                   current.reset();
                 },
             },
             event);
}

// Without a message the earlier error stays, so a failed job remains visible after a clean exit.
void RunnerActivity::exited(const std::optional<QString>& message) {
  running = false;
  current.reset();
  if (message) lastError = message;
}

QStringList RunnerActivity::lines(RunnerAgent agent, const QDateTime& now, const QLocale& locale) const {
  QStringList out;
  // Checked before `running`, so a claimed job is shown even if no Started came first.
  if (current) {
    out << QStringLiteral("Running ") + article(current->kind) + u' ' + current->kind + QStringLiteral(" job with ") +
               runnerAgentTitle(agent) + QString::fromUtf8("\u2026");
  } else if (running) {
    out << QStringLiteral("Waiting for jobs (") + runnerAgentTitle(agent) + u')';
  } else {
    out << QStringLiteral("Runner stopped");
  }
  if (lastDone) {
    QLocale grouping = locale;
    // Turns grouping on in a copy, even if the caller's locale omits separators: 1234 reads 1,234
    // in US English.
    grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
    out << QStringLiteral("Last job done ") + ago(lastDone->at, now) + QString::fromUtf8(" \u00B7 ") +
               grouping.toString(static_cast<qlonglong>(lastDone->tokens)) + QStringLiteral(" tokens");
  }
  if (lastError) out << QString::fromUtf8("\u26A0\uFE0E ") + *lastError;
  return out;
}

QString RunnerActivity::ago(const QDateTime& date, const QDateTime& now) {
  const std::int64_t s = date.msecsTo(now) / 1000;  // truncated toward zero
  // A `date` later than `now` gives a negative count and lands here too.
  if (s < 60) return QStringLiteral("just now");
  if (s <= 3599) return QString::number(s / 60) + QStringLiteral(" min ago");
  if (s <= 86399) return QString::number(s / 3600) + QStringLiteral(" h ago");
  return QString::number(s / 86400) + QStringLiteral(" d ago");
}

// The count is read before it grows, so the first short run waits 5 s and the sixth 5 * 2^5 = 160
// s. The seventh would reach 320 s and gets 300 s.
double RunnerBackoff::next(double ranForSeconds) {
  if (ranForSeconds > 120.0) failures = 0;
  const std::int64_t n = failures++;
  return n >= 6 ? 300.0 : std::min(300.0, 5.0 * std::pow(2.0, static_cast<double>(n)));
}

}  // namespace velmora::kit::runner
