#pragma once

#include <QtCore/qobjectdefs.h>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

#include "kit/cli/cli_result.hpp"
#include "kit/cli_records/sync_report.hpp"

// Where syncing stands: running, failed and why, the last successful report, and whether
// the user has to sign in first. Changed only through its transitions, on one thread.
namespace velmora::kit::sync {

struct SyncPhase {
  Q_GADGET

 public:
  enum class Kind { Idle, Syncing, Error };
  Q_ENUM(Kind)
  Kind kind = Kind::Idle;
  QString message;  // for Error

  static SyncPhase idle() { return {}; }
  static SyncPhase syncing() { return {Kind::Syncing, {}}; }
  static SyncPhase error(QString text) { return {Kind::Error, std::move(text)}; }
  bool operator==(const SyncPhase&) const = default;
};

// A run the user stopped after it had sent sessions, which the program kept as synced.
struct CancelledRun {
  QDateTime at;
  std::int64_t sent = 0;
  bool operator==(const CancelledRun&) const = default;
};

struct SyncState {
  SyncPhase phase;
  std::optional<QDateTime> lastSyncAt;
  std::optional<cli::SyncReport> lastReport;  // of the last run that finished, or was cancelled after sending
  bool needsSignIn = false;
  // The last run was stopped by the user after sending sessions; none once a run succeeds.
  std::optional<CancelledRun> lastCancelled;
  // The last run found another sync of the program's ledger running, and sent nothing.
  bool anotherSyncRunning = false;

  // False, and no change, while a run is going on.
  bool begin();
  void succeed(const cli::SyncReport& report, const QDateTime& at);
  // The program's first error line, else how it ended ("velmora exited with status N").
  void fail(const cli::CLIResult& result);
  // A failure to run the program or read its report; the message is scrubbed.
  void fail(const QString& message);
  // A run the user stopped: idle again, without an error. `report` is what the program said
  // it did before it stopped, if anything: the sessions it sent are the run's to report.
  void cancel(const std::optional<cli::SyncReport>& report, const QDateTime& at);
  // The program found another sync running and did nothing: idle again, without an error.
  void deferToAnotherSync();
  void signedIn();
  // What the last run failed on holds no more: idle again, with its report and sign-in flag kept.
  void clearError() {
    if (phase.kind == SyncPhase::Kind::Error) phase = SyncPhase::idle();
  }
  void requireSignIn() { needsSignIn = true; }

  bool isSyncing() const { return phase.kind == SyncPhase::Kind::Syncing; }
  std::optional<QString> errorMessage() const;
  std::optional<QString> errorHint() const;
  // What holds syncing up that is no failure: "Another sync is running". The tray, its
  // tooltip and the window's footer all say it in these words.
  std::optional<QString> notice() const;
  // "Not synced yet", "Last sync just now" or "Last sync " and the time since in the
  // locale's words ("5 minutes ago", "vor 5 Minuten"); after a cancelled run that sent
  // sessions, "Sync cancelled " and that time, then ": N sessions sent".
  QString lastSyncLine(const QDateTime& now, const QLocale& locale = QLocale()) const;

  bool operator==(const SyncState&) const = default;
};

namespace AutoSync {
inline constexpr double interval = 900;
// Due from `interval` minus 5 seconds after the last attempt, or with none.
bool isDue(const std::optional<QDateTime>& lastSyncAt, const QDateTime& now, double intervalSeconds = interval);
}  // namespace AutoSync

}  // namespace velmora::kit::sync
