/*
 * Builds the HTTP requests for the service and turns what comes back into a body or a typed
 * failure. makeRequest joins address, headers and payload, and send takes its result as it is, so
 * a request that could not be built comes out of send as the same failure without reaching the
 * network. Failures travel as values in Result. The token goes only to addresses that
 * mayCarryToken accepts.
 */
#include "kit/api/api_client.hpp"

#include <QStringList>

#include "kit/api/decode.hpp"
#include "kit/api/json_body.hpp"
#include "kit/text/sentence.hpp"

namespace velmora::kit::api {

APIClient::APIClient(QUrl baseURL, std::optional<QString> token, std::shared_ptr<HTTPTransport> transport)
    : baseURL_(std::move(baseURL)), token_(std::move(token)), transport_(std::move(transport)) {}

// Escapes "/" as well, so "a/b" becomes "a%2Fb" and stays one segment when placed in a path for
// url().
QString pathSegment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The path must start with "/" and be escaped already: base path "/api/" and "/v1/me" give
// "/api/v1/me".
QUrl APIClient::url(const QString& path, const QueryList& query) const {
  QUrl result = baseURL_;
  // The base path keeps its own escapes; one trailing "/" goes.
  QString basePath = baseURL_.path(QUrl::FullyEncoded);
  if (basePath.endsWith(u'/')) basePath.chop(1);
  result.setPath(basePath + path, QUrl::TolerantMode);
  QStringList pairs;
  for (const auto& [name, value] : query) {
    // A missing value leaves the pair out, while an empty one is still sent as "name=".
    if (!value) continue;
    pairs << QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' +
                 QString::fromLatin1(QUrl::toPercentEncoding(*value));
  }
  if (pairs.isEmpty()) {
    // A null query removes the "?" too, along with any query the base address had.
    result.setQuery(QString());
  } else {
    // The pairs are already escaped, so strict mode takes them as they stand: "a&b" stays "a%26b".
    result.setQuery(pairs.join(u'&'), QUrl::StrictMode);
  }
  return result;
}

// HTTPS is accepted for any host, other schemes only for this computer. The whole host is
// compared, so a longer name that begins with "localhost" does not match.
bool APIClient::mayCarryToken(const std::optional<QUrl>& url) {
  if (!url) return false;
  if (url->scheme().compare(u"https", Qt::CaseInsensitive) == 0) return true;
  const QString host = url->host().toLower();
  return host == u"localhost" || host == u"127.0.0.1" || host == u"::1" || host == u"[::1]";
}

// If both bodies are given, the JSON one is sent and the form is ignored.
Result<HTTPRequest> APIClient::makeRequest(const QByteArray& method, const QString& path, const QueryList& query,
                                           const JsonBody* json, const FormList* form, bool authorized) const {
  HTTPRequest request;
  request.method = method;
  request.url = url(path, query);
  request.headers.append({QByteArray("Accept"), QByteArray("application/json")});
  if (authorized) {
    if (!hasToken()) return std::unexpected(APIError::unauthorized(QStringLiteral("Sign in to Velmora first.")));
    if (!mayCarryToken(request.url)) {
      return std::unexpected(APIError::transport(QString::fromUtf8(tokenNeedsHTTPSMessage)));
    }
    request.headers.append({QByteArray("Authorization"), "Bearer " + token_->toUtf8()});
  }
  if (json != nullptr) {
    try {
      // dump() throws on text that is not valid UTF-8; callers get an EncodeError instead of an
      // exception.
      request.body = QByteArray::fromStdString(json->value.dump());
    } catch (const nlohmann::json::exception& error) {
      return std::unexpected(EncodeError{QString::fromUtf8(error.what())});
    }
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
  } else if (form != nullptr) {
    request.body = formEncode(*form).toUtf8();
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
  }
  return request;
}

namespace {

// Letters and digits in the Unicode sense and "-._~" stay; everything else is %XX per UTF-8 byte.
QString formComponent(const QString& text) {
  QString out;
  // Works on whole code points, so a character stored as a surrogate pair is judged and encoded as
  // one.
  const QList<uint> codePoints = text.toUcs4();
  for (const uint codePoint : codePoints) {
    const char32_t c = codePoint;
    const QString character = QString::fromUcs4(&c, 1);
    const bool unreserved = QChar::isLetterOrNumber(codePoint) || codePoint == '-' || codePoint == '.' ||
                            codePoint == '_' || codePoint == '~';
    if (unreserved) {
      out += character;
    } else {
      for (const char byte : character.toUtf8()) {
        // Two digits, zero-filled: byte 10 gives "%0A", and a space gives "%20", not "+".
        out += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
      }
    }
  }
  return out;
}

}  // namespace

QString APIClient::formEncode(const FormList& pairs) {
  QStringList pieces;
  for (const auto& [name, value] : pairs) pieces << formComponent(name) + u'=' + formComponent(value);
  return pieces.join(u'&');
}

Failure APIClient::transportError(TransportFailure failure) {
  if (auto* error = std::get_if<APIError>(&failure)) return std::move(*error);
  // Cancelling stays its own outcome, so callers can tell it from an error worth showing. What is
  // left after this must be a NetworkFailure, or std::get below throws.
  if (std::holds_alternative<Cancelled>(failure)) return Cancelled{};
  // The network layer's words, as one sentence whatever layer made them.
  return APIError::transport(QStringLiteral("Could not reach Velmora: ") +
                             text::asSentence(std::get<NetworkFailure>(failure).description));
}

QCoro::Task<Result<ReplyBody>> APIClient::send(Result<HTTPRequest> request, async::CancelToken cancel) const {
  if (!request) co_return std::unexpected(std::move(request.error()));
  // This copy keeps the transport alive during the wait even if the client goes away; nothing
  // after the wait reads a member.
  const std::shared_ptr<HTTPTransport> transport = transport_;
  TransportResult reply = co_await transport->send(std::move(*request), std::move(cancel));
  if (!reply) co_return std::unexpected(transportError(std::move(reply.error())));
  if (reply->status >= 200 && reply->status <= 299) co_return ReplyBody{std::move(reply->body)};
  co_return std::unexpected(APIError::from(reply->status, reply->body));
}

// For calls whose reply body does not matter: it is dropped, and a failure is passed on unchanged.
Result<void> succeeded(Result<ReplyBody> reply) {
  if (!reply) return std::unexpected(std::move(reply.error()));
  return {};
}

}  // namespace velmora::kit::api
