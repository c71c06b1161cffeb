/*
 * Answers HTTP requests from prepared scripts instead of a network. A request is recorded, waits
 * if its method and path are held, then takes the next step of its route's script, or gets a 404
 * when there is no route. Tests can count the requests sent and those cancelled while waiting.
 */
#include "kit/api/testing/scripted_transport.hpp"

#include <chrono>

#include "kit/async/cancellable_sleep.hpp"

namespace velmora::kit::testing {

void ScriptedTransport::on(const QByteArray& method, const QString& path, std::vector<Scripted> script) {
  routes_[{method, path}] = Route{std::move(script), 0};
}

QCoro::Task<api::TransportResult> ScriptedTransport::send(api::HTTPRequest request, async::CancelToken cancel) {
  if (cancel.isCancelled()) co_return std::unexpected(api::Cancelled{});
  requests_.push_back(request);
  const std::pair<QByteArray, QString> key{request.method, request.url.path(QUrl::FullyDecoded)};
  if (const auto held = holds_.find(key); held != holds_.end()) {
    const async::CancelToken wake = cancel.child();
    const async::CancelToken::Subscription released = held->second.onCancel([wake] { wake.cancel(); });
    auto waiting = async::sleepUnlessCancelled(std::chrono::hours(24), wake);
    co_await std::move(waiting);
    // The wake token may have fired for a release instead, so the caller's token tells whether to
    // give up.
    if (cancel.isCancelled()) {
      cancelled_.push_back(request);
      co_return std::unexpected(api::Cancelled{});
    }
  }
  const auto it = routes_.find(key);
  if (it == routes_.end()) co_return api::HTTPReply{404, R"({"error":"no route"})", request.url};
  Route& route = it->second;
  // The last step repeats: three calls on a two-step script use steps 0, 1 and 1. A script needs
  // at least one step, or at throws.
  const Scripted step = route.script.at(std::min(route.next, route.script.size() - 1));
  ++route.next;
  if (step.unreachable) co_return std::unexpected(api::NetworkFailure{QStringLiteral("Connection refused")});
  co_return api::HTTPReply{step.status, step.body, request.url};
}

// Holding twice keeps the existing gate, so earlier waiters can still be released.
void ScriptedTransport::hold(const QByteArray& method, const QString& path) { holds_.try_emplace({method, path}); }

void ScriptedTransport::release(const QByteArray& method, const QString& path) {
  // Taken out of the map before the waiters wake, so later requests pass.
  const auto node = holds_.extract({method, path});
  if (!node.empty()) node.mapped().cancel();
}

void ScriptedTransport::releaseAll() {
  // Empties the map first, so the loop walks gates that a woken request cannot change.
  for (const auto& [key, gate] : std::exchange(holds_, {})) gate.cancel();
}

namespace {

std::size_t countOf(const std::vector<api::HTTPRequest>& requests, const QByteArray& method, const QString& path) {
  std::size_t n = 0;
  for (const auto& r : requests) n += r.method == method && r.url.path(QUrl::FullyDecoded) == path;
  return n;
}

}  // namespace

std::size_t ScriptedTransport::count(const QByteArray& method, const QString& path) const {
  return countOf(requests_, method, path);
}

std::size_t ScriptedTransport::cancelled(const QByteArray& method, const QString& path) const {
  return countOf(cancelled_, method, path);
}

}  // namespace velmora::kit::testing
