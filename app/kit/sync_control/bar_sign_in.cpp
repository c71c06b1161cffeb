// The program's own device sign-in, and the one full sync once the app has adopted it.
#include <memory>

#include "kit/accounts/cli_sign_in_adoption.hpp"
#include "kit/accounts/keyring_problem.hpp"
#include "kit/api/api_client.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/url_opener.hpp"
#include "kit/sync_control/bar_model.hpp"

namespace velmora::kit::sync_control {

void BarModel::signIn() {
  if (signingIn_) return;
  if (!api::APIClient::mayCarryToken(serverURL())) {
    // The program would carry its new sign-in to this server in the clear.
    sync::SyncState next = state_;
    next.fail(QString::fromUtf8(api::APIClient::tokenNeedsHTTPSMessage));
    setState(next);
    return;
  }
  signingIn_ = true;
  loginPrompt_.reset();
  loginProcess_ = std::make_shared<cli::CLIProcess>();
  announce(&BarModel::signInChanged);
  startTask(signInTask(loginProcess_));
}

QCoro::Task<> BarModel::signInTask(std::shared_ptr<cli::CLIProcess> handle) {
  const async::Alive alive = lifetime_.alive();
  // The program keeps its sign-in in the keyring: one it cannot reach would lose the sign-in
  // after the browser's approval, and say so in its own words.
  auto probing = accounts::CLISignInAdoption::read(services_.keyring, serverURL());
  const accounts::TokenResult<std::optional<QString>> probed = co_await std::move(probing);
  if (!alive) co_return;
  if (!probed && probed.error().kind != accounts::KeychainError::Kind::Failed) {
    endSignIn(handle, std::unexpected(accounts::unkeptSignInText(probed.error())));
    co_return;
  }
  // Error lines arrive on this thread while the run goes on, and none after a cancel.
  cli::StderrLineCallback onLine = [alive, this, handle](const QString& line) {
    if (!alive) return;
    if (const auto prompt = cli::LoginPrompt::parse(line)) promptArrived(handle, *prompt);
  };
  auto running = runCLI({QStringLiteral("--json"), QStringLiteral("login")}, std::move(onLine), handle, false);
  const RunOutcome outcome = co_await std::move(running);
  if (!alive) co_return;
  endSignIn(handle, outcome);
}

void BarModel::endSignIn(const std::shared_ptr<cli::CLIProcess>& handle, const RunOutcome& outcome) {
  const bool cancelled = loginProcess_ != handle;
  signingIn_ = false;
  loginPrompt_.reset();
  loginProcess_.reset();
  announce(&BarModel::signInChanged);
  if (outcome && outcome->succeeded()) {
    sync::SyncState next = state_;
    next.signedIn();
    setState(next);
    emit services_.events.cliSignedIn();
    syncAfterSignIn();
  } else if (!cancelled) {
    sync::SyncState next = state_;
    if (outcome) {
      next.fail(*outcome);
    } else {
      next.fail(outcome.error());
    }
    setState(next);
  }
}

void BarModel::promptArrived(const std::shared_ptr<cli::CLIProcess>& handle, const cli::LoginPrompt& prompt) {
  if (!signingIn_ || loginProcess_ != handle) return;
  loginPrompt_ = prompt;
  announce(&BarModel::signInChanged);
  openSignInPage();
}

void BarModel::openSignInPage() {
  if (!loginPrompt_) return;
  // Only an https address, or http on this machine: the program's output does not choose
  // what the browser is handed.
  if (const auto url = loginPrompt_->openURL()) services_.opener.openUrl(*url);
}

void BarModel::cancelSignIn() {
  const std::shared_ptr<cli::CLIProcess> handle = std::move(loginProcess_);
  loginProcess_.reset();
  if (handle) handle->terminate();
}

void BarModel::syncAfterSignIn() {
  if (signInSyncObserver_) disconnect(*signInSyncObserver_);
  signInSyncObserver_ = connect(&services_.events, &events::AppEvents::workspacesChanged, this, &BarModel::finishSignInWait);
  // Whichever comes first syncs; the later finds the observer gone.
  signInSyncTimeout_ = options_.startTicker(options_.config.signInSyncWait, Repeat::Once, [this] { finishSignInWait(); });
}

void BarModel::cliSignInNotTaken(const QString& why) {
  // A sync now would hold every session as if nobody had signed in, and call that a success.
  if (signInSyncObserver_) {
    disconnect(*signInSyncObserver_);
    signInSyncObserver_.reset();
  }
  if (state_.isSyncing()) {
    // Said once the run going on has ended: its outcome would cover it.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(&services_.events, &events::AppEvents::synced, this, [this, why, once] {
      disconnect(*once);
      cliSignInNotTaken(why);
    });
    return;
  }
  sync::SyncState next = state_;
  next.fail(why);
  setState(next);
}

void BarModel::finishSignInWait() {
  if (!signInSyncObserver_) return;
  disconnect(*signInSyncObserver_);
  signInSyncObserver_.reset();
  syncNow();
}

}  // namespace velmora::kit::sync_control
