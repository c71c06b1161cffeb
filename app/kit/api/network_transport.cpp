/*
 * Sends requests through one QNetworkAccessManager and turns each finished reply into an HTTPReply
 * or a failure. send starts the reply, records it as in flight, arms a time limit, a cancel hook
 * and a size limit, and then waits. Each of these three sets its own flag and aborts, so the flags
 * are read before Qt's error. The destructor aborts what is still in flight, and alive_ tells the
 * resumed calls to leave the members alone.
 */
#include "kit/api/network_transport.hpp"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <set>

#include "kit/api/network_reply.hpp"

namespace velmora::kit::api {
namespace {

class CookieJarKeepingNothing final : public QNetworkCookieJar {
 public:
  QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// Deletion waits for the event loop, because send can resume from within a signal of the reply.
struct DeleteLater {
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

QNetworkReply* start(QNetworkAccessManager& manager, const QNetworkRequest& request, const HTTPRequest& wire) {
  if (wire.method == "GET") return manager.get(request);
  // deleteResource takes no body, so a DELETE with one goes out as a custom request.
  if (wire.method == "DELETE" && wire.body.isEmpty()) return manager.deleteResource(request);
  if (wire.method == "POST") return manager.post(request, wire.body);
  if (wire.method == "PUT") return manager.put(request, wire.body);
  return manager.sendCustomRequest(request, wire.method, wire.body);
}

}  // namespace

struct NetworkTransport::Network {
  QNetworkAccessManager manager;
  std::set<QNetworkReply*> inFlight;
};

NetworkTransport::NetworkTransport() : network_(std::make_unique<Network>()) {
  network_->manager.setCookieJar(new CookieJarKeepingNothing);  // the manager owns it
}

NetworkTransport::~NetworkTransport() {
  *alive_ = false;
  // Each abort resumes its request, which sees `alive_` false and leaves us alone.
  const std::set<QNetworkReply*> replies = network_->inFlight;
  for (QNetworkReply* reply : replies) reply->abort();
}

QCoro::Task<TransportResult> NetworkTransport::send(HTTPRequest wire, async::CancelToken cancel) {
  if (cancel.isCancelled()) co_return std::unexpected(Cancelled{});
  // A copy in the coroutine's frame, so the flag can still be read after the transport is gone.
  const std::shared_ptr<bool> alive = alive_;
  Network& network = *network_;

  QNetworkRequest request(wire.url);
  for (const auto& [name, value] : wire.headers) request.setRawHeader(name, value);
  // A redirect to another origin must not receive the token; without one, Qt's default policy
  // holds.
  if (!wire.header("Authorization").isNull()) {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  }
  QNetworkReply* reply = start(network.manager, request, wire);
  network.inFlight.insert(reply);

  // Our own limit, so that a time-out is told apart from a cancel.
  bool timedOut = false;
  bool cancelled = false;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, reply, [reply, &timedOut] {
    timedOut = true;
    reply->abort();
  });
  limit.start(wire.timeout);
  async::CancelToken::Subscription subscription = cancel.onCancel([reply, &cancelled] {
    cancelled = true;
    reply->abort();
  });
  // Refused as soon as the announced length or what has arrived passes the limit.
  bool tooLarge = false;
  abortWhenOver(reply, maxReplyBody, tooLarge);

  co_await reply;
  if (!*alive) co_return std::unexpected(Cancelled{});  // the transport went; its manager frees the reply

  limit.stop();
  // Dropped while the reply still exists: a later cancel must not abort a freed reply.
  subscription = {};
  network.inFlight.erase(reply);
  const std::unique_ptr<QNetworkReply, DeleteLater> owned(reply);

  // An abort ends in Qt's cancelled error, so the reason must come from the flags. A cancel wins
  // over the other two.
  if (cancelled) co_return std::unexpected(Cancelled{});
  if (timedOut) co_return std::unexpected(NetworkFailure{timedOutText()});
  if (tooLarge) co_return std::unexpected(APIError::transport(QStringLiteral("The server's response is over 64 MiB.")));
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QNetworkReply::NetworkError error = reply->error();
  // A 404 has an error and a status and goes on as a reply; a 200 cut off mid-body stops here.
  if (error != QNetworkReply::NoError && !(status.isValid() && isAnswerError(error))) {
    co_return std::unexpected(NetworkFailure{networkFailureText(error, reply->errorString())});
  }
  if (!status.isValid()) {
    co_return std::unexpected(APIError::transport(QStringLiteral("The server sent a response that is not HTTP")));
  }
  co_return HTTPReply{status.toInt(), reply->readAll(), reply->url()};
}

}  // namespace velmora::kit::api
