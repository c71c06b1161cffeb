#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "kit/api/api_client.hpp"
#include "kit/json/parse.hpp"
#include "kit/json/read.hpp"

// The decoding half of the pipeline: heavy, so only .cpp files include it, each record's
// own to instantiate APIClient::decode for that record (and a file that decodes a type
// of its own).
namespace velmora::kit::api {

// The error of a body that is not the record named; the failing key path is logged.
APIError decodingError(const std::string& recordName, const json::DecodeFailure& failure);

template <class T>
Result<T> APIClient::decode(const QByteArray& data) {
  const std::optional<nlohmann::json> parsed = json::parse(std::string_view(data.constData(), data.size()));
  auto decoded = parsed ? json::Wire<T>::decode(*parsed) : json::Decoded<T>(std::unexpected(json::DecodeFailure{}));
  if (!decoded) return std::unexpected(decodingError(json::Wire<T>::name(), decoded.error()));
  return std::move(*decoded);
}

}  // namespace velmora::kit::api
