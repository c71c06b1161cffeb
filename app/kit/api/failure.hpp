#pragma once

#include <QString>

#include <expected>
#include <iosfwd>
#include <variant>

#include "kit/api/api_error.hpp"

namespace velmora::kit::api {

// The call was cancelled through its CancelToken.
struct Cancelled {
  friend bool operator==(const Cancelled&, const Cancelled&) = default;
};

// The JSON writer could not write a request body; passed on unchanged, nothing was sent.
struct EncodeError {
  QString message;
  friend bool operator==(const EncodeError&, const EncodeError&) = default;
};

using Failure = std::variant<APIError, Cancelled, EncodeError>;

template <class T>
using Result = std::expected<T, Failure>;

// The text to show: the error's own message, "Cancelled." or the writer's message.
QString description(const Failure& failure);
std::ostream& operator<<(std::ostream& out, const Failure& failure);

}  // namespace velmora::kit::api
