#pragma once

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <string>

namespace velmora::kit::json {

// A record that did not decode, and where: the key path of the first member that failed
// (".sessions[3].id"; a map's keys, being data, show as "{}"), empty for the value itself.
// Never the value: a path is safe to log.
struct DecodeFailure {
  std::string path;
};

template <class T>
using Decoded = std::expected<T, DecodeFailure>;

}  // namespace velmora::kit::json
