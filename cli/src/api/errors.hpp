#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "api/http.hpp"
#include "error.hpp"

// How the service's answers become values or `CliError`s.
namespace velmora::api {

// The `Api` error of a failed answer: the service's own text when it gave one,
// with the sign-in hint on 401, else "the API answered HTTP {status}".
CliError api_error(std::uint16_t status, std::string_view body);

// `Api` "could not reach the API: {}".
CliError unreachable(std::string_view description);

// The body of a 2xx answer; any other status is its `api_error`.
Result<std::string> read_bytes(const http::Response& response);

// The JSON value of a 2xx answer; a body that is not JSON is an `Other` error.
Result<nlohmann::json> read_json(const http::Response& response);

// Parses `body` as one JSON value; on failure the reader's description of the fault.
Result<nlohmann::json> parse_json(std::string_view body, std::string_view failure_prefix);

}  // namespace velmora::api
