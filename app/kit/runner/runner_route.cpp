/*
 * Keeps the service's main runner registration in step with the local choice. Work enters as steps
 * through queue(), and runSteps() runs them one at a time, so two steps never overlap. A sync step
 * compares the recorded workspace and server with the present ones, tries to remove a registration
 * that no longer fits, and then registers or removes; a read step only fetches what the service
 * holds. The record and the owed flag are kept in QSettings, the server's answer and the error
 * text in memory. After each await the coroutines test a lifetime guard before they touch a
 * member.
 */
#include "kit/runner/runner_route.hpp"

#include <QSettings>

#include "kit/api/api_client.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/runner/log.hpp"
#include "kit/runner/runner_host.hpp"
#include "kit/runner/runner_registration.hpp"
#include "kit/runner/runner_workspaces.hpp"

namespace velmora::kit::runner {
namespace {

bool isNotFound(const api::Failure& failure) {
  const auto* error = std::get_if<api::APIError>(&failure);
  return error && error->kind() == api::APIError::Kind::NotFound;
}

}  // namespace

RunnerRoute::RunnerRoute(RunnerHost& host, RunnerWorkspaces& workspaces, const RunnerChoice& choice, QSettings& settings,
                         QObject* parent)
    : QObject(parent), host_(host), workspaces_(workspaces), choice_(choice), settings_(settings) {
  // A removal that could not be done in an earlier run is still owed after a restart.
  owed_ = settings_.value(QLatin1String(owedKey), false).toBool();
}

// Suspended steps hold guards from this lifetime; ending it makes them return at their next check.
RunnerRoute::~RunnerRoute() { lifetime_.end(); }

std::optional<RecordedRoute> RunnerRoute::recorded() const {
  const QVariant workspace = settings_.value(QLatin1String(workspaceKey));
  const QVariant server = settings_.value(QLatin1String(serverKey));
  // A missing key gives an invalid QVariant, so a half-written record counts as none.
  if (workspace.typeId() != QMetaType::QString || server.typeId() != QMetaType::QString) return std::nullopt;
  return RecordedRoute{workspace.toString(), server.toString()};
}

void RunnerRoute::setRecorded(const std::optional<RecordedRoute>& route) {
  if (route) {
    settings_.setValue(QLatin1String(workspaceKey), route->workspace);
    settings_.setValue(QLatin1String(serverKey), route->server);
  } else {
    settings_.remove(QLatin1String(workspaceKey));
    settings_.remove(QLatin1String(serverKey));
  }
}

void RunnerRoute::setOwed(bool owed) {
  owed_ = owed;
  settings_.setValue(QLatin1String(owedKey), owed);
}

void RunnerRoute::setError(std::optional<QString> text) {
  // An unchanged value emits nothing, so receivers are not woken by a step that confirms what they
  // already show.
  if (text == error_) return;
  error_ = std::move(text);
  emit changed();
}

void RunnerRoute::setServer(std::optional<RunnerConnection> server) {
  if (server == server_) return;
  server_ = std::move(server);
  emit changed();
}

void RunnerRoute::queue(Step step) {
  // A step not yet begun reads everything when it runs: a second one right behind it adds nothing.
  if (!steps_.empty() && steps_.back() == step) return;
  steps_.push_back(step);
  if (!busy_) runSteps();
}

QCoro::Task<> RunnerRoute::runSteps() {
  const async::Alive alive = lifetime_.alive();
  // Set before the first suspension, so a queue() call made while a step waits only appends.
  busy_ = true;
  while (!steps_.empty()) {
    const Step step = steps_.front();
    steps_.pop_front();
    auto running = step == Step::Sync ? syncRegistration() : readServer();
    co_await std::move(running);
    if (!alive) co_return;
  }
  // Cleared before the signal, so a receiver that queues a step from its slot starts it at once.
  busy_ = false;
  emit settled();
}

QCoro::Task<> RunnerRoute::syncRegistration() {
  const async::Alive alive = lifetime_.alive();
  const QString server = host_.serverText();
  auto readingId = workspaces_.defaultId();
  const std::optional<QString> defaultId = co_await std::move(readingId);
  if (!alive) co_return;
  bool registering = choice_.enabled;
  if (const std::optional<RecordedRoute> last = recorded()) {
    // A record for workspace A on this server is wrong once the default is B: A is removed, then B
    // registered. If the record is right, the code still registers again below, which carries a
    // changed agent or model to the service.
    const bool right = choice_.enabled && defaultId && last->workspace == *defaultId && last->server == server;
    if (!right && last->server == server) {
      auto removing = removeRecorded(last->workspace);
      const bool gone = co_await std::move(removing);
      if (!alive) co_return;
      if (!choice_.enabled) {  // read again: it may have changed during the request
        if (gone) {
          setServer(std::nullopt);
          setOwed(false);
          setError(std::nullopt);
        }
        // When the removal failed, removeRecorded() has already set the owed flag and the error,
        // so both stand.
        co_return;
      }
      // The old registration could not be removed, but the new one goes ahead. Its success would
      // wipe the error, so the text is set aside here and shown afterwards.
      if (!gone) staleWarning_ = error_;
      // The choice may have been switched on during the request, after `registering` was read as
      // false.
      registering = true;
    } else if (!right) {
      // Another server's registration stays there: this app holds no sign-in for it now.
      qCCritical(lcKeeper, "route on another server could not be removed");
      setRecorded(std::nullopt);
      if (!choice_.enabled) {
        setServer(std::nullopt);
        setOwed(false);
        setError(std::nullopt);
        co_return;
      }
    }
  }

  if (registering) {
    // Read again because the default may have moved while the removal was awaited; this id is the
    // one recorded.
    auto readingNewId = workspaces_.defaultId();
    const std::optional<QString> workspace = co_await std::move(readingNewId);
    if (!alive) co_return;
    auto taking = workspaces_.defaultClient();
    const RunnerWorkspaces::SavedClient client = co_await std::move(taking);
    if (!alive) co_return;
    if (!client || !*client) {
      // A sign-in the keyring keeps from us is said as such, not as none.
      setError(client ? QString::fromUtf8(signInMessage) : client.error());
      co_return;
    }
    auto setting = setRunner(**client, api::ModelRole::Main, choice_.agent, choice_.model, lifetime_.token());
    api::Result<RunnerConnection> answer = co_await std::move(setting);
    if (!alive) co_return;
    if (!answer) {
      failed(answer.error());
      co_return;
    }
    // State changes only after the service has accepted; a failure above leaves the previous
    // record in place.
    setServer(std::move(*answer));
    if (workspace) setRecorded(RecordedRoute{*workspace, server});
    setOwed(false);
    setError(std::exchange(staleWarning_, std::nullopt));
    co_return;
  }

  // Reached only with the choice off and no record: the default workspace is asked to drop
  // whatever main registration it may hold.
  auto taking = workspaces_.defaultClient();
  const RunnerWorkspaces::SavedClient client = co_await std::move(taking);
  if (!alive) co_return;
  if (!client || !*client) {
    // Without a client nothing can be removed now, so the debt is stored for later.
    setOwed(true);
    setError(client ? QString::fromUtf8(removalOwedMessage) : client.error());
    co_return;
  }
  auto removing = removeRunner(**client, api::ModelRole::Main, lifetime_.token());
  const api::Result<void> removed = co_await std::move(removing);
  if (!alive) co_return;
  // NotFound means the registration is gone already, which is the state wanted, so it counts as
  // success.
  if (!removed && !isNotFound(removed.error())) {
    failed(removed.error());
    co_return;
  }
  setServer(std::nullopt);
  setOwed(false);
  setError(std::nullopt);
}

// True only when the registration is gone and its record cleared. On failure the record stays, so
// a later sync can try again.
QCoro::Task<bool> RunnerRoute::removeRecorded(QString workspace) {
  const async::Alive alive = lifetime_.alive();
  auto taking = workspaces_.client(std::move(workspace));
  const RunnerWorkspaces::SavedClient client = co_await std::move(taking);
  if (!alive) co_return false;
  if (!client || !*client) {
    setOwed(true);
    setError(client ? QString::fromUtf8(otherWorkspaceMessage) : client.error());
    co_return false;
  }
  auto removing = removeRunner(**client, api::ModelRole::Main, lifetime_.token());
  const api::Result<void> removed = co_await std::move(removing);
  if (!alive) co_return false;
  if (!removed && !isNotFound(removed.error())) {
    // Set here as well because failed() does so only while the choice is off, and this removal may
    // also run on a switch of workspace.
    setOwed(true);
    failed(removed.error());
    co_return false;
  }
  setRecorded(std::nullopt);
  setOwed(false);
  setError(std::nullopt);
  co_return true;
}

void RunnerRoute::failed(const api::Failure& failure) {
  // With the choice on, what failed was a registration, and that leaves no removal owed.
  if (!choice_.enabled) setOwed(true);
  const QString text = api::description(failure);
  setError(text);
  qCCritical(lcKeeper, "route update failed: %s", qUtf8Printable(text));
}

// Touches the shown server record alone; the error text and the owed flag belong to the sync step.
QCoro::Task<> RunnerRoute::readServer() {
  const async::Alive alive = lifetime_.alive();
  auto taking = workspaces_.defaultClient();
  const RunnerWorkspaces::SavedClient client = co_await std::move(taking);
  if (!alive) co_return;
  if (!client || !*client) {
    setServer(std::nullopt);
    co_return;
  }
  auto listing = myRunners(**client, lifetime_.token());
  const api::Result<std::vector<RunnerConnection>> runners = co_await std::move(listing);
  if (!alive) co_return;
  std::optional<RunnerConnection> main;
  if (runners) {
    const auto found = std::find_if(runners->begin(), runners->end(),
                                    [](const RunnerConnection& c) { return c.role == QLatin1String("main"); });
    if (found != runners->end()) main = *found;
  }
  setServer(std::move(main));  // a failed read shows no record, silently
}

}  // namespace velmora::kit::runner
