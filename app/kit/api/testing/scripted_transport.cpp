#include "kit/api/testing/scripted_transport.hpp"

namespace velmora::kit::testing {

void ScriptedTransport::on(const QByteArray& method, const QString& path, std::vector<Scripted> script) {
  routes_[{method, path}] = Route{std::move(script), 0};
}

QCoro::Task<api::TransportResult> ScriptedTransport::send(api::HTTPRequest request, async::CancelToken cancel) {
  if (cancel.isCancelled()) co_return std::unexpected(api::Cancelled{});
  requests_.push_back(request);
  const auto it = routes_.find({request.method, request.url.path(QUrl::FullyDecoded)});
  if (it == routes_.end()) co_return api::HTTPReply{404, R"({"error":"no route"})", request.url};
  Route& route = it->second;
  const Scripted step = route.script.at(std::min(route.next, route.script.size() - 1));
  ++route.next;
  if (step.unreachable) co_return std::unexpected(api::NetworkFailure{QStringLiteral("Connection refused")});
  co_return api::HTTPReply{step.status, step.body, request.url};
}

std::size_t ScriptedTransport::count(const QByteArray& method, const QString& path) const {
  std::size_t n = 0;
  for (const auto& r : requests_) n += r.method == method && r.url.path(QUrl::FullyDecoded) == path;
  return n;
}

}  // namespace velmora::kit::testing
