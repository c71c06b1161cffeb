/*
 * Turns a failed decode into the error a person reads: the record's name is in the text, while the
 * key path goes to the log alone.
 */
#include "kit/api/decode.hpp"

#include "kit/api/log.hpp"

namespace velmora::kit::api {

APIError decodingError(const std::string& recordName, const json::DecodeFailure& failure) {
  qCWarning(lcApi, "a reply did not decode as %s at %s", recordName.c_str(),
            failure.path.empty() ? "its top level" : failure.path.c_str());
  return APIError::decoding(QStringLiteral("The server's response was not what this app expected (") +
                            QString::fromStdString(recordName) + QStringLiteral(")."));
}

}  // namespace velmora::kit::api
