#pragma once

#include <nlohmann/json_fwd.hpp>

#include <expected>

namespace velmora::kit::json {

// A record that did not decode; the reader's own detail is dropped on purpose.
struct DecodeFailure {};

template <class T>
using Decoded = std::expected<T, DecodeFailure>;

}  // namespace velmora::kit::json
