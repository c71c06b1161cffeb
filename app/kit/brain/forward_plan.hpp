#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

#include "kit/brain/brain_web.hpp"
#include "kit/brain/request_head.hpp"

// What the brain forwarder does with one request of its web view, decided from plain
// values before anything is sent.
namespace velmora::kit::brain {

// Where the page's requests go, read afresh for every request.
struct BrainTarget {
  QUrl server;
  std::optional<QString> token;  // never logged or shown
};

// A request to send on: to the server, or to the canned folder.
struct UpstreamRequest {
  QByteArray method;   // GET or HEAD, as the page sent it
  QUrl url;            // on the server address
  QString pagePath;    // the encoded path asked of the server, without its path prefix
  QByteArray accept;   // the page's own Accept, else "*/*"
  std::optional<QString> bearer;
  bool sessionRead = false;  // the identity read standing in for the session document
};

// An answer without headers or body, given at once.
struct EmptyAnswer {
  int status = 0;
  bool operator==(const EmptyAnswer&) const = default;
};

using ForwardPlan = std::variant<EmptyAnswer, UpstreamRequest>;

// The header the web view's profile adds to every request for the page's origin.
inline constexpr QByteArrayView kSecretHeader = "X-Velmora-Brain";

// 403 without the secret or for another Host; 405 for a method other than GET and HEAD;
// 404 for a target with a dot segment or an encoded dot, slash or backslash, and for an
// API path outside the page's five reads; 401 with nothing to forward to, or when the
// token would travel where the API client would not send it.
ForwardPlan planForward(const RequestHead& head, PageOrigin origin, QByteArrayView secret,
                        const std::optional<BrainTarget>& target);

}  // namespace velmora::kit::brain
