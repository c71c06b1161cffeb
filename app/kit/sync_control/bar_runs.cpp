// Sync runs with their queue and follow-up, and reading the opted-in repositories.
#include "kit/api/scrub.hpp"
#include "kit/async/until_cancelled.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/notifier.hpp"
#include "kit/platform/prompter.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/sync_control/default_change.hpp"
#include "kit/sync_control/log.hpp"
#include "kit/sync_control/sync_notice.hpp"

namespace velmora::kit::sync_control {
namespace {

QStringList syncArguments() { return {QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("sync")}; }

}  // namespace

void BarModel::syncNow(const QStringList& files, bool userInitiated) {
  Q_UNUSED(userInitiated);
  if (state_.isSyncing()) {
    if (files.isEmpty()) {
      fullSyncWanted_ = true;
    } else {
      queuedFiles_.insert(files.begin(), files.end());
    }
    return;
  }
  // A full run does what a full run still waiting behind another sync was for.
  if (files.isEmpty()) fullSyncWanted_ = false;
  sync::SyncState next = state_;
  next.begin();
  lastSyncAttemptAt_ = options_.clock();
  setState(next);
  if (files.isEmpty()) {
    qCInfo(lcBarSync, "sync started: full");
  } else {
    qCInfo(lcBarSync, "sync started: %lld file(s)", static_cast<long long>(files.size()));
  }
  startTask(runSync(files));
}

void BarModel::cancelSync() {
  if (!state_.isSyncing() || !syncProcess_) return;
  qCInfo(lcBarSync, "sync cancelled");
  syncProcess_->terminate();
  // A program that hangs would otherwise keep one more status run for every sync cancelled.
  if (statusProcess_) statusProcess_->terminate();
}

QCoro::Task<> BarModel::runSync(QStringList files) {
  const async::Alive alive = lifetime_.alive();
  QStringList arguments = syncArguments();
  const bool namesFiles = !files.isEmpty() && cliSupportsSessionFlag_;
  if (namesFiles) {
    for (const QString& file : files) arguments << QStringLiteral("--session") << file;
  }
  syncProcess_ = std::make_shared<cli::CLIProcess>();
  auto running = runCLI(arguments, {}, syncProcess_);
  RunOutcome outcome = co_await std::move(running);
  if (!alive) co_return;
  if (!syncProcess_->isCancelled() && namesFiles && outcome && !outcome->succeeded() &&
      cli::CLIOutput::isUnsupported(outcome->standardError)) {
    // Too old for --session: once more as a full sync, and no --session from now on.
    cliSupportsSessionFlag_ = false;
    syncProcess_ = std::make_shared<cli::CLIProcess>();
    auto retry = runCLI(syncArguments(), {}, syncProcess_);
    outcome = co_await std::move(retry);
    if (!alive) co_return;
  }
  const bool cancelled = std::exchange(syncProcess_, nullptr)->isCancelled();
  auto finishing = finishSync(outcome, files, cancelled);
  co_await std::move(finishing);
}

QCoro::Task<> BarModel::finishSync(RunOutcome outcome, QStringList files, bool cancelled) {
  const async::Alive alive = lifetime_.alive();
  const bool deferred = !cancelled && outcome && outcome->foundAnotherSync();
  if (cancelled) {
    // The user stopped it: no error, and nothing queued behind it starts.
    recordCancelled(outcome);
    fullSyncWanted_ = false;
    queuedFiles_.clear();
  } else if (deferred) {
    deferToAnotherSync(files);
  } else {
    recordSync(outcome, files);
  }
  auto refreshing = refreshProjects();
  co_await std::move(refreshing);
  if (!alive) co_return;
  emit services_.events.synced();
  // Behind a sync of someone else's, what waits starts with the retry, not at once.
  if (!deferred) startWhatWaits();
}

void BarModel::startWhatWaits() {
  if (fullSyncWanted_) {
    fullSyncWanted_ = false;
    queuedFiles_.clear();
    syncNow();
  } else if (!paused_ && !queuedFiles_.empty()) {
    const QStringList queued(queuedFiles_.begin(), queuedFiles_.end());
    queuedFiles_.clear();
    syncNow(queued);
  }
}

void BarModel::recordCancelled(const RunOutcome& outcome) {
  std::optional<cli::SyncReport> report;
  if (outcome) {
    if (auto decoded = cli::CLIOutput::decodeResult<cli::SyncReport>(outcome->standardOutput)) report = std::move(*decoded);
  }
  sync::SyncState next = state_;
  next.cancel(report, options_.clock());
  // What the program sent before it stopped is in its ledger, and so synced: the app's says so too.
  if (report && next.lastCancelled) recordInLedger(*report);
  setState(next);
}

void BarModel::deferToAnotherSync(const QStringList& files) {
  qCInfo(lcBarSync, "another sync is running; this one sent nothing and is asked for again later");
  if (files.isEmpty()) {
    fullSyncWanted_ = true;
  } else {
    queuedFiles_.insert(files.begin(), files.end());
  }
  sync::SyncState next = state_;
  next.deferToAnotherSync();
  setState(next);
  anotherSyncRetry_ =
      options_.startTicker(options_.config.anotherSyncRetry, Repeat::Once, [this] { retryAfterAnotherSync(); });
}

void BarModel::retryAfterAnotherSync() {
  // A run going on starts what waits when it ends.
  if (!state_.isSyncing()) startWhatWaits();
}

void BarModel::recordSync(const RunOutcome& outcome, const QStringList& files) {
  sync::SyncState next = state_;
  if (!outcome) {
    next.fail(outcome.error());
  } else {
    const auto report = cli::CLIOutput::decodeResult<cli::SyncReport>(outcome->standardOutput);
    if (outcome->succeeded()) {
      if (report) {
        next.succeed(*report, options_.clock());
      } else {
        next.fail(QStringLiteral("could not read the sync report"));
      }
    } else {
      // Some uploads failed: what did reach the service is still recorded.
      next.fail(*outcome);
    }
    if (report) {
      // Sessions held for want of a token: signing in is what sends them.
      if (!report->skippedNoToken.empty()) next.requireSignIn();
      recordReport(*report);
    }
  }
  if (const auto message = next.errorMessage()) {
    qCWarning(lcBarSync, "sync failed: %s", qUtf8Printable(*message));
  } else if (outcome) {
    const auto& report = next.lastReport;
    qCInfo(lcBarSync, "sync finished: uploaded %lld, unchanged %lld, skipped %lld",
           static_cast<long long>(report->uploaded), static_cast<long long>(report->unchanged),
           static_cast<long long>(report->skipped));
  }
  const auto message = next.errorMessage();
  if (!files.isEmpty()) {
    for (const QString& file : files) {
      if (message) {
        failedFiles_[file] = *message;
      } else {
        failedFiles_.erase(file);
      }
    }
  } else if (!message) {
    failedFiles_.clear();
  }
  setState(next);
  if (message) notifyFailure();
}

void BarModel::recordReport(const cli::SyncReport& report) {
  held_ = report.held();
  recordInLedger(report);
  notifyUploads(report);
}

void BarModel::recordInLedger(const cli::SyncReport& report) {
  ledger_.record(report, options_.clock());
  if (const auto saved = ledger_.save(options_.ledgerPath); !saved) {
    qCWarning(lcBarSync, "the sessions ledger was not saved: %s", qUtf8Printable(api::Scrub::text(saved.error())));
  }
}

void BarModel::notifyUploads(const cli::SyncReport& report) {
  if (services_.notifier == nullptr || !notifications_) return;
  const auto count = throttle_.upload(report.uploaded, options_.clock());
  if (!count) return;
  const Notice notice = uploadNotice(*count, report);
  post(notice.title, notice.body);
}

void BarModel::notifyFailure() {
  const auto message = state_.errorMessage();
  if (!message || services_.notifier == nullptr || !notifications_) return;
  if (!throttle_.error(*message, options_.clock())) return;
  const Notice notice = failureNotice(*message);
  post(notice.title, notice.body);
}

void BarModel::post(const QString& title, const QString& body) {
  services_.notifier->notify(title, api::Scrub::text(body));
}

QCoro::Task<> BarModel::refreshProjects() {
  const async::Alive alive = lifetime_.alive();
  if (statusProcess_) {
    // The run going on may have started before what the caller changed: it reads once more.
    statusWanted_ = true;
    // The wait ends with the readings (each stopped at its deadline) or with this model.
    async::UntilCancelled ended(statusEnded_);
    co_await std::move(ended);
    co_return;
  }
  statusEnded_ = lifetime_.token();
  do {
    statusWanted_ = false;
    statusProcess_ = std::make_shared<cli::CLIProcess>();
    auto running = runCLI({QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("status")}, {},
                          statusProcess_);
    const RunOutcome outcome = co_await std::move(running);
    if (!alive) co_return;
    // Still running while its answer is read: a reading asked for meanwhile comes after it.
    readStatus(outcome);
    statusProcess_.reset();
  } while (statusWanted_);
  // A copy: a waiter resumed in there may start the next reading, with a token of its own.
  const async::CancelToken ended = statusEnded_;
  ended.cancel();
}

void BarModel::readStatus(const RunOutcome& outcome) {
  if (outcome && outcome->succeeded()) {
    if (const auto status = cli::AllowStatus::parse(outcome->standardOutput)) {
      projects_ = status->projects();
      projectsError_ = defaultWorkspaceFailure_;
      announce(&BarModel::projectsUpdated);
      return;
    }
  }
  // The program could not answer: the opt-in file itself, and no word of the failure.
  readOptInFile();
}

void BarModel::readOptInFile() {
  const auto roots = cli::AllowlistLocation::read(cli::AllowlistLocation::path(options_.environment, options_.home));
  if (!roots) {
    projectsError_ = defaultWorkspaceFailure_.value_or(QStringLiteral("Could not read the opt-in file"));
  } else {
    projects_.clear();
    for (const QString& root : *roots) projects_.push_back(cli::SyncedProject::rootOnly(root));
    projectsError_ = defaultWorkspaceFailure_;
  }
  announce(&BarModel::projectsUpdated);
}

QCoro::Task<> BarModel::recordDefaultWorkspace(std::optional<QString> id) {
  const async::Alive alive = lifetime_.alive();
  // An id the app cannot use is refused as the program would refuse it, and never runs.
  const auto arguments = defaultWorkspaceArguments(id);
  RunOutcome outcome;
  if (!arguments) {
    outcome = std::unexpected(arguments.error());
  } else {
    auto running = runCLI(*arguments);
    outcome = co_await std::move(running);
    if (!alive) co_return;
  }
  if (!outcome) {
    defaultWorkspaceFailure_ = outcome.error();
  } else if (!outcome->succeeded()) {
    defaultWorkspaceFailure_ = outcome->failureMessage();
  } else {
    defaultWorkspaceFailure_.reset();
  }
  auto refreshing = refreshProjects();
  co_await std::move(refreshing);
}

QCoro::Task<bool> BarModel::confirmDefaultChange(std::optional<QString> id) {
  const async::Alive alive = lifetime_.alive();
  auto asking = services_.prompter.ask(defaultChangeQuestion(id, projects_, options_.home));
  const std::optional<int> answer = co_await std::move(asking);
  if (!alive) co_return false;
  co_return answer == 0;
}

}  // namespace velmora::kit::sync_control
