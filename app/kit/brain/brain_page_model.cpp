/*
 * Runs the sign-in check that decides what the Brain page shows, and turns web view load errors
 * into sentences. start, followAccount and retry all lead to check, a coroutine that runs on the
 * caller's stack up to its one co_await and hands its outcome to show, where phase and message
 * change together. generation_ ties an answer to the check that asked for it, and lastKey_ holds
 * the account state the latest check was started for.
 */
#include "kit/brain/brain_page_model.hpp"

namespace velmora::kit::brain {

namespace {

// The web engine's error domains, numbered as it numbers them.
enum LoadDomain { Connection = 2, Certificate = 3, Http = 4, Dns = 6, HttpStatus = 7 };

QString loadFailure(int domain, int code) {
  switch (domain) {
    case HttpStatus:
      return QStringLiteral("the server answered with status ") + QString::number(code);
    case Connection:
      return QStringLiteral("the connection to the server failed");
    case Certificate:
      return QStringLiteral("the server's certificate was not accepted");
    case Http:
      return QStringLiteral("the server's answer could not be read");
    case Dns:
      return QStringLiteral("the server's address could not be found");
    default:
      return QStringLiteral("the web view stopped with error ") + QString::number(code);
  }
}

}  // namespace

BrainPageModel::BrainPageModel(BrainPageAccount account, QObject* parent)
    : QObject(parent), account_(std::move(account)) {}

BrainPageModel::~BrainPageModel() { lifetime_.end(); }

QString BrainPageModel::checkKey() const {
  const bool signedIn = account_.signedIn && account_.signedIn();
  return QString::number(attempt_) + u'|' + (account_.activeId ? account_.activeId() : QString()) + u'|' +
         (signedIn ? QStringLiteral("true") : QStringLiteral("false"));
}

void BrainPageModel::start() { check(); }

void BrainPageModel::followAccount() {
  if (lastKey_ != checkKey()) check();
}

void BrainPageModel::retry() {
  // The counter is part of the key, so 0|ws_1|true becomes 1|ws_1|true. It has its own emit
  // because show stays silent when phase and text are unchanged, as in a retry while signed out.
  ++attempt_;
  emit changed();
  check();
}

void BrainPageModel::loadFailed(int domain, int code) {
  if (phase_ != Phase::Ready) return;
  show(Phase::Failed, QStringLiteral("Could not load the brain page (") + loadFailure(domain, code) + QStringLiteral(")."));
}

void BrainPageModel::show(Phase phase, QString message) {
  if (phase == phase_ && message == message_) return;
  phase_ = phase;
  message_ = std::move(message);
  emit changed();
}

QCoro::Task<> BrainPageModel::check() {
  const async::Alive alive = lifetime_.alive();
  // Recorded before the coroutine can suspend, so a followAccount call during the probe compares
  // against this check and starts another only when the key differs.
  lastKey_ = checkKey();
  running_.cancel();  // the check this one supersedes
  running_ = lifetime_.token();
  const int generation = ++generation_;

  const std::optional<QString> problem = account_.authProblem ? account_.authProblem() : std::nullopt;
  if (!account_.signedIn || !account_.signedIn() || !account_.call) {
    show(Phase::SignedOut, problem.value_or(QStringLiteral("Sign in to Velmora to open the 3D brain.")));
    co_return;
  }
  show(Phase::Checking);
  const async::CancelToken cancel = running_;
  api::ApiOperation<void> probe = [cancel](api::APIClient client) { return client.graphProbe(cancel); };
  auto probing = account_.call(std::move(probe));
  auto probed = co_await std::move(probing);
  // alive comes first: once the destructor has ended the lifetime, generation_ may no longer be
  // read. When two checks overlap, the first holds generation 1, finds 2 here and leaves the phase
  // to the second.
  if (!alive || generation != generation_) co_return;

  if (probed) {
    show(Phase::Ready);
    co_return;
  }
  const auto* error = std::get_if<api::APIError>(&probed.error());
  if (error && error->kind() == api::APIError::Kind::Unauthorized) {
    const std::optional<QString> refused = account_.authProblem ? account_.authProblem() : std::nullopt;
    show(Phase::SignedOut, refused.value_or(QStringLiteral("Velmora refused the saved sign-in. Sign in again.")));
    co_return;
  }
  show(Phase::Failed, api::description(probed.error()));
}

}  // namespace velmora::kit::brain
