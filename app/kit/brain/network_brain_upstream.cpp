/*
 * Sends one request of the page to the server and turns the reply into an answer or a failure.
 * fetch() is a coroutine, suspended while the reply runs; a cancel, a body over the limit or the
 * destructor can end the wait early, and each leaves a flag that fetch() reads when it resumes.
 * Network lists the replies in flight so that the destructor can reach them.
 */
#include "kit/brain/network_brain_upstream.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <chrono>
#include <set>

#include "kit/api/network_reply.hpp"

namespace velmora::kit::brain {
namespace {

// A server that stops sending for this long has failed the page's request.
constexpr std::chrono::seconds kBrainTransferIdle{30};

QNetworkRequest brainNetworkRequest(const UpstreamRequest& wire) {
  QNetworkRequest request(wire.url);
  request.setRawHeader("Accept", wire.accept);
  if (wire.bearer) request.setRawHeader("Authorization", "Bearer " + wire.bearer->toUtf8());
  // No cookie goes out or is kept, nothing is cached: every page request is one server request.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // A redirect to another scheme, host or port is not followed, so the Authorization header stays
  // with the server it was made for.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  request.setTransferTimeout(static_cast<int>(std::chrono::milliseconds(kBrainTransferIdle).count()));
  return request;
}

}  // namespace

struct NetworkBrainUpstream::Network {
  QNetworkAccessManager manager;
  std::set<QNetworkReply*> inFlight;
};

NetworkBrainUpstream::NetworkBrainUpstream(qint64 maxBody) : network_(std::make_unique<Network>()), maxBody_(maxBody) {}

NetworkBrainUpstream::~NetworkBrainUpstream() {
  *alive_ = false;
  // Each abort resumes its fetch, which sees `alive_` false and leaves us alone.
  const std::set<QNetworkReply*> replies = network_->inFlight;
  for (QNetworkReply* reply : replies) reply->abort();
}

QCoro::Task<std::expected<UpstreamAnswer, UpstreamFailure>> NetworkBrainUpstream::fetch(UpstreamRequest wire,
                                                                                        async::CancelToken cancel) {
  if (cancel.isCancelled()) co_return std::unexpected(UpstreamFailure::Cancelled);
  // A copy in the coroutine's own frame, so the flag can still be read when this object is gone.
  // After the wait, `network` may be touched only if the flag is true.
  const std::shared_ptr<bool> alive = alive_;
  Network& network = *network_;

  const QNetworkRequest request = brainNetworkRequest(wire);
  QNetworkReply* reply = wire.method.toUpper() == "HEAD" ? network.manager.head(request) : network.manager.get(request);
  network.inFlight.insert(reply);

  bool cancelled = false;
  async::CancelToken::Subscription subscription = cancel.onCancel([reply, &cancelled] {
    cancelled = true;
    reply->abort();
  });
  bool tooLarge = false;
  api::abortWhenOver(reply, maxBody_, tooLarge);

  co_await reply;
  if (!*alive) co_return std::unexpected(UpstreamFailure::Cancelled);  // its manager frees the reply

  // Dropped before the reply is let go, since a later cancel would otherwise abort a freed reply.
  subscription = {};
  network.inFlight.erase(reply);
  // We may be running inside a signal of the reply, so it is not deleted at once and can still be
  // read below.
  reply->deleteLater();

  // An aborted reply carries an error too, so the causes known here are told first; below they
  // could pass for Unreachable.
  if (cancelled) co_return std::unexpected(UpstreamFailure::Cancelled);
  if (tooLarge) co_return std::unexpected(UpstreamFailure::TooLarge);
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QNetworkReply::NetworkError error = reply->error();
  // Qt reports a 404 as an error although the server did answer, so an error fails the request
  // only if isAnswerError() does not accept it. Without a status there was no HTTP answer.
  if (!status.isValid() || (error != QNetworkReply::NoError && !api::isAnswerError(error))) {
    co_return std::unexpected(UpstreamFailure::Unreachable);
  }
  co_return UpstreamAnswer{status.toInt(), reply->rawHeaderPairs(), reply->readAll()};
}

}  // namespace velmora::kit::brain
