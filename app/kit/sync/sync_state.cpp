/*
 * Moves the sync state between idle, syncing and error, and words it for display. A run opens with
 * begin and closes with succeed, fail, cancel or deferToAnotherSync, each of which sets the phase
 * and only those records it has news about. The texts are worked out from these fields when asked
 * for, so they hold no state of their own.
 */
#include "kit/sync/sync_state.hpp"

#include <algorithm>

#include "kit/api/scrub.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/dates/relative_date.hpp"
#include "kit/sync/seconds_between.hpp"

namespace velmora::kit::sync {

namespace {

// When `at` was, as the last-sync line says it: "just now", or the time since in the locale's words.
QString whenText(const QDateTime& at, const QDateTime& now, const QLocale& locale) {
  // A time ahead of now gives a negative span and also reads "just now", so a clock set back shows
  // no odd text.
  if (at.msecsTo(now) < 60'000) return QStringLiteral("just now");
  return dates::RelativeDateFormatter(locale).text(at, now);
}

// The sessions the program sent and the service confirmed, new to it or not.
std::int64_t sentSessions(const cli::SyncReport& report) {
  return std::count_if(report.sessions.begin(), report.sessions.end(), [](const cli::SyncedSession& session) {
    return session.status == u"uploaded" || session.status == u"unchanged";
  });
}

}  // namespace

bool SyncState::begin() {
  // Refusing here keeps a second run from starting; the caller has to look at the result before it
  // launches anything.
  if (isSyncing()) return false;
  phase = SyncPhase::syncing();
  anotherSyncRunning = false;
  return true;
}

void SyncState::succeed(const cli::SyncReport& report, const QDateTime& at) {
  phase = SyncPhase::idle();
  lastReport = report;
  lastSyncAt = at;
  // Otherwise a cancelled run with a later or equal time would still win in lastSyncLine.
  lastCancelled.reset();
  needsSignIn = false;
}

void SyncState::cancel(const std::optional<cli::SyncReport>& report, const QDateTime& at) {
  phase = SyncPhase::idle();
  const std::int64_t sent = report ? sentSessions(*report) : 0;
  // The phase is idle by now, but a run that sent nothing leaves the earlier report and last-sync
  // line standing.
  if (sent == 0) return;
  lastReport = report;
  lastCancelled = CancelledRun{at, sent};
}

void SyncState::deferToAnotherSync() {
  phase = SyncPhase::idle();
  anotherSyncRunning = true;
}

void SyncState::fail(const cli::CLIResult& result) {
  const QString text = result.failureMessage();
  // The flag is only raised here: a later failure of another kind does not show that the user has
  // signed in.
  if (cli::CLIOutput::isNotLoggedIn(text)) needsSignIn = true;
  phase = SyncPhase::error(text);
}

void SyncState::fail(const QString& message) { phase = SyncPhase::error(api::Scrub::text(message)); }

void SyncState::signedIn() {
  needsSignIn = false;
  // Only an error is cleared; resetting a running phase would let begin start a second run beside
  // it.
  if (phase.kind == SyncPhase::Kind::Error) phase = SyncPhase::idle();
}

std::optional<QString> SyncState::errorMessage() const {
  if (phase.kind != SyncPhase::Kind::Error) return std::nullopt;
  return phase.message;
}

std::optional<QString> SyncState::errorHint() const {
  if (phase.kind != SyncPhase::Kind::Error) return std::nullopt;
  return cli::CLIOutput::optInHint(phase.message);
}

std::optional<QString> SyncState::notice() const {
  if (!anotherSyncRunning) return std::nullopt;
  return QStringLiteral("Another sync is running");
}

QString SyncState::lastSyncLine(const QDateTime& now, const QLocale& locale) const {
  // The later of the two events is shown, and on equal times the cancelled run wins.
  if (lastCancelled && (!lastSyncAt || lastCancelled->at >= *lastSyncAt)) {
    return QStringLiteral("Sync cancelled %1: %2 session%3 sent")
        .arg(whenText(lastCancelled->at, now, locale))
        .arg(lastCancelled->sent)
        .arg(lastCancelled->sent == 1 ? QString() : QStringLiteral("s"));
  }
  if (!lastSyncAt) return QStringLiteral("Not synced yet");
  return QStringLiteral("Last sync ") + whenText(*lastSyncAt, now, locale);
}

namespace AutoSync {

bool isDue(const std::optional<QDateTime>& lastSyncAt, const QDateTime& now, double intervalSeconds) {
  if (!lastSyncAt) return true;
  // With 900 s, 894 s is too early and 895 s is due. A last sync ahead of now gives a negative
  // span and is not due.
  return secondsBetween(*lastSyncAt, now) >= intervalSeconds - 5.0;
}

}  // namespace AutoSync
}  // namespace velmora::kit::sync
