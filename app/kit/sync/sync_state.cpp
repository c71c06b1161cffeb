#include "kit/sync/sync_state.hpp"

#include "kit/api/scrub.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/dates/relative_date.hpp"
#include "kit/sync/seconds_between.hpp"

namespace velmora::kit::sync {

bool SyncState::begin() {
  if (isSyncing()) return false;
  phase = SyncPhase::syncing();
  return true;
}

void SyncState::succeed(const cli::SyncReport& report, const QDateTime& at) {
  phase = SyncPhase::idle();
  lastReport = report;
  lastSyncAt = at;
  needsSignIn = false;
}

void SyncState::fail(const cli::CLIResult& result) {
  const QString text = result.failureMessage();
  if (cli::CLIOutput::isNotLoggedIn(text)) needsSignIn = true;
  phase = SyncPhase::error(text);
}

void SyncState::fail(const QString& message) { phase = SyncPhase::error(api::Scrub::text(message)); }

void SyncState::signedIn() {
  needsSignIn = false;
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

QString SyncState::lastSyncLine(const QDateTime& now, const QLocale& locale) const {
  if (!lastSyncAt) return QStringLiteral("Not synced yet");
  if (lastSyncAt->msecsTo(now) < 60'000) return QStringLiteral("Last sync just now");
  return QStringLiteral("Last sync ") + dates::RelativeDateFormatter(locale).text(*lastSyncAt, now);
}

namespace AutoSync {

bool isDue(const std::optional<QDateTime>& lastSyncAt, const QDateTime& now, double intervalSeconds) {
  if (!lastSyncAt) return true;
  return secondsBetween(*lastSyncAt, now) >= intervalSeconds - 5.0;
}

}  // namespace AutoSync
}  // namespace velmora::kit::sync
