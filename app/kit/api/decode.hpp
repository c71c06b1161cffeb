#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "kit/api/api_client.hpp"
#include "kit/json/parse.hpp"
#include "kit/json/read.hpp"

// The decoding half of the pipeline, for the operations' own files: heavy, so kept
// out of api_client.hpp.
namespace velmora::kit::api {

template <class T>
Result<T> APIClient::decode(const QByteArray& data) {
  const std::optional<nlohmann::json> parsed = json::parse(std::string_view(data.constData(), data.size()));
  auto decoded = parsed ? json::Wire<T>::decode(*parsed) : json::Decoded<T>(std::unexpected(json::DecodeFailure{}));
  if (!decoded) {
    return std::unexpected(APIError::decoding(QStringLiteral("The server's response was not what this app expected (") +
                                              QString::fromStdString(json::Wire<T>::name()) + QStringLiteral(").")));
  }
  return std::move(*decoded);
}

// The list an envelope carries, or the envelope's failure.
template <class Envelope, class List>
Result<List> unwrapped(Result<Envelope> envelope, List Envelope::*member) {
  if (!envelope) return std::unexpected(std::move(envelope.error()));
  return std::move((*envelope).*member);
}

// Sends a built request and decodes a 2xx body as T.
template <class T>
QCoro::Task<Result<T>> sendDecoded(APIClient client, Result<HTTPRequest> request, async::CancelToken cancel) {
  if (!request) co_return std::unexpected(std::move(request.error()));
  Result<ReplyBody> data = co_await client.send(std::move(*request), std::move(cancel));
  if (!data) co_return std::unexpected(std::move(data.error()));
  co_return APIClient::decode<T>(data->bytes);
}

// Sends a built request; any 2xx reply is success, whatever its body.
QCoro::Task<Result<void>> sendIgnoringBody(APIClient client, Result<HTTPRequest> request, async::CancelToken cancel);

template <class T>
QCoro::Task<Result<T>> APIClient::get(QString path, QueryList query, async::CancelToken cancel) const {
  const APIClient self = *this;
  co_return co_await sendDecoded<T>(self, self.makeRequest("GET", path, query, nullptr, nullptr), std::move(cancel));
}

}  // namespace velmora::kit::api
