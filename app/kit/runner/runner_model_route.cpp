// The route half of the runner model: this machine registered on the server as the
// default workspace's job runner, kept in step with the switch, the agent, the model, the
// default workspace and the server. Steps run one at a time, each reading the settings as
// they are when it runs, so overlapping triggers cannot interleave their requests.
#include <QSettings>

#include "kit/api/api_client.hpp"
#include "kit/api/records/model_connection.hpp"
#include "kit/runner/log.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/runner/runner_registration.hpp"
#include "kit/runner/runner_workspaces.hpp"

namespace velmora::kit::runner {
namespace {

// True only when the failure holds an APIError of kind NotFound; `get_if` gives null for the other
// kinds. The removals below count that answer as done, since a registration the server does not
// have needs no removing.
bool isNotFound(const api::Failure& failure) {
  const auto* error = std::get_if<api::APIError>(&failure);
  return error && error->kind() == api::APIError::Kind::NotFound;
}

}  // namespace

// The record is a pair: unless both keys hold a string there is no record. A missing key gives an
// invalid QVariant, whose type is not QString, so half a pair reads as none.
std::optional<RecordedRoute> RunnerModel::recordedRoute() const {
  const QVariant workspace = settings_.value(QLatin1String(routeWorkspaceKey));
  const QVariant server = settings_.value(QLatin1String(routeServerKey));
  if (workspace.typeId() != QMetaType::QString || server.typeId() != QMetaType::QString) return std::nullopt;
  return RecordedRoute{workspace.toString(), server.toString()};
}

void RunnerModel::setRecordedRoute(const std::optional<RecordedRoute>& route) {
  if (route) {
    settings_.setValue(QLatin1String(routeWorkspaceKey), route->workspace);
    settings_.setValue(QLatin1String(routeServerKey), route->server);
  } else {
    settings_.remove(QLatin1String(routeWorkspaceKey));
    settings_.remove(QLatin1String(routeServerKey));
  }
}

void RunnerModel::setRouteOwed(bool owed) {
  routeOwed_ = owed;
  settings_.setValue(QLatin1String(routeOwedKey), owed);
}

// The new text is stored before the signal, so a slot that reads it back sees the new one; an
// equal text emits nothing.
void RunnerModel::setRouteError(std::optional<QString> text) {
  if (text == routeError_) return;
  routeError_ = std::move(text);
  emit routeChanged();
}

void RunnerModel::setServer(std::optional<RunnerConnection> server) {
  if (server == server_) return;
  server_ = std::move(server);
  emit routeChanged();
}

void RunnerModel::refreshServer() { queueRoute(RouteStep::RefreshServer); }

// Only the last waiting step is compared, and the step under way has already left the queue. A
// Sync asked for during a Sync is therefore queued and picks up the newer settings, while a third
// one right after it is dropped.
void RunnerModel::queueRoute(RouteStep step) {
  // A step not yet begun reads everything when it runs: a second one right behind it adds nothing.
  if (!routeSteps_.empty() && routeSteps_.back() == step) return;
  routeSteps_.push_back(step);
  if (!routeBusy_) runRouteSteps();
}

// Drains the queue one step at a time. The model may be destroyed while a step waits, so `alive`
// is tested after the await and before a member is touched; the other coroutines here follow the
// same rule.
QCoro::Task<> RunnerModel::runRouteSteps() {
  const async::Alive alive = lifetime_.alive();
  routeBusy_ = true;
  while (!routeSteps_.empty()) {
    const RouteStep step = routeSteps_.front();
    routeSteps_.pop_front();
    auto running = step == RouteStep::Sync ? syncRoute() : readServer();
    co_await std::move(running);
    if (!alive) co_return;
  }
  // Cleared before the signal, so a slot that queues a step starts a new loop instead of leaving
  // the step waiting.
  routeBusy_ = false;
  emit routeSettled();
}

// With the switch on, removes a record that no longer fits and then registers; with it off,
// removes the recorded registration or, without a record, the default workspace's. Say w1 is
// recorded and the default is now w2 on the same server: w1's registration is removed first, then
// w2's is made and recorded.
QCoro::Task<> RunnerModel::syncRoute() {
  const async::Alive alive = lifetime_.alive();
  const QString server = serverText();
  auto readingId = workspaces_.defaultId();
  const std::optional<QString> defaultId = co_await std::move(readingId);
  if (!alive) co_return;
  bool registering = enabled_;
  if (const std::optional<RecordedRoute> recorded = recordedRoute()) {
    const bool right = enabled_ && defaultId && recorded->workspace == *defaultId && recorded->server == server;
    if (!right && recorded->server == server) {
      auto removing = removeRecordedRoute(recorded->workspace);
      const bool gone = co_await std::move(removing);
      if (!alive) co_return;
      if (!enabled_) {  // read again: it may have changed during the request
        if (gone) {
          setServer(std::nullopt);
          setRouteOwed(false);
          setRouteError(std::nullopt);
        }
        co_return;
      }
      // A failed removal does not hold up the new registration, but its error would be overwritten
      // by the success below; it is kept aside and shown then.
      if (!gone) staleRouteWarning_ = routeError_;
      // The switch may have come on during the removal, after `registering` was first set.
      registering = true;
    } else if (!right) {
      // Another server's registration stays there: this app holds no sign-in for it now.
      qCCritical(lcKeeper, "route on another server could not be removed");
      setRecordedRoute(std::nullopt);
      if (!enabled_) {
        setServer(std::nullopt);
        setRouteOwed(false);
        setRouteError(std::nullopt);
        co_return;
      }
    }
  }

  if (registering) {
    auto readingNewId = workspaces_.defaultId();
    const std::optional<QString> workspace = co_await std::move(readingNewId);
    if (!alive) co_return;
    auto taking = workspaces_.defaultClient();
    const std::optional<api::APIClient> client = co_await std::move(taking);
    if (!alive) co_return;
    if (!client) {
      setRouteError(QString::fromUtf8(signInForRouteMessage));
      co_return;
    }
    auto setting = setRunner(*client, api::ModelRole::Main, agent_, model_, lifetime_.token());
    api::Result<RunnerConnection> answer = co_await std::move(setting);
    if (!alive) co_return;
    if (!answer) {
      routeFailed(answer.error());
      co_return;
    }
    setServer(std::move(*answer));
    // Recorded only once the server has accepted, so a failed registration writes no record.
    if (workspace) setRecordedRoute(RecordedRoute{*workspace, server});
    setRouteOwed(false);
    setRouteError(std::exchange(staleRouteWarning_, std::nullopt));
    co_return;
  }

  // Reached only when the switch was off and nothing was recorded.
  auto taking = workspaces_.defaultClient();
  const std::optional<api::APIClient> client = co_await std::move(taking);
  if (!alive) co_return;
  if (!client) {
    setRouteOwed(true);
    setRouteError(QString::fromUtf8(removalOwedMessage));
    co_return;
  }
  auto removing = removeRunner(*client, api::ModelRole::Main, lifetime_.token());
  const api::Result<void> removed = co_await std::move(removing);
  if (!alive) co_return;
  if (!removed && !isNotFound(removed.error())) {
    routeFailed(removed.error());
    co_return;
  }
  setServer(std::nullopt);
  setRouteOwed(false);
  setRouteError(std::nullopt);
}

// Takes the id by value so that the coroutine's frame owns it across the awaits. False means that
// the model is gone, that there is no client for the workspace, or that the request failed; in the
// last two cases the record stays, so a later sync can try again.
QCoro::Task<bool> RunnerModel::removeRecordedRoute(QString workspace) {
  const async::Alive alive = lifetime_.alive();
  auto taking = workspaces_.client(std::move(workspace));
  const std::optional<api::APIClient> client = co_await std::move(taking);
  if (!alive) co_return false;
  if (!client) {
    setRouteOwed(true);
    setRouteError(QString::fromUtf8(otherWorkspaceMessage));
    co_return false;
  }
  auto removing = removeRunner(*client, api::ModelRole::Main, lifetime_.token());
  const api::Result<void> removed = co_await std::move(removing);
  if (!alive) co_return false;
  if (!removed && !isNotFound(removed.error())) {
    // Set here because `routeFailed` marks a removal as owed only while the switch is off.
    setRouteOwed(true);
    routeFailed(removed.error());
    co_return false;
  }
  setRecordedRoute(std::nullopt);
  setRouteOwed(false);
  setRouteError(std::nullopt);
  co_return true;
}

void RunnerModel::routeFailed(const api::Failure& failure) {
  if (!enabled_) setRouteOwed(true);
  const QString text = api::description(failure);
  setRouteError(text);
  qCCritical(lcKeeper, "route update failed: %s", qUtf8Printable(text));
}

// Shows the server's entry with the role `main`, or none without a client. It changes neither the
// route's error nor the owed flag.
QCoro::Task<> RunnerModel::readServer() {
  const async::Alive alive = lifetime_.alive();
  auto taking = workspaces_.defaultClient();
  const std::optional<api::APIClient> client = co_await std::move(taking);
  if (!alive) co_return;
  if (!client) {
    setServer(std::nullopt);
    co_return;
  }
  auto listing = myRunners(*client, lifetime_.token());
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
