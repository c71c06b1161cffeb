#include "api/errors.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "text/utf8.hpp"

namespace velmora::api {
namespace {

// A member's text when it is a string that is not blank, trimmed; else "".
std::string member_text(const nlohmann::json& value, const char* name) {
  if (!value.is_object()) return {};
  const auto it = value.find(name);
  if (it == value.end() || !it->is_string()) return {};
  return std::string(utf8::trim(it->get_ref<const std::string&>()));
}

std::string candidate_message(std::string_view body) {
  const auto parsed = nlohmann::json::parse(body, nullptr, false);
  if (auto error = member_text(parsed, "error"); !error.empty()) return error;
  if (auto message = member_text(parsed, "message"); !message.empty()) return message;
  const auto title = member_text(parsed, "title");
  const auto detail = member_text(parsed, "detail");
  if (!title.empty() && !detail.empty()) return title + ": " + detail;
  if (!title.empty()) return title;
  if (!detail.empty()) return detail;
  return std::string(utf8::trim(utf8::lossy(body)));
}

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the rest reads well.
std::string describe(const nlohmann::json::exception& e) {
  std::string_view what = e.what();
  if (what.starts_with('[')) {
    if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return std::string(what);
}

// Printing and copying a JSON value recurse once per level of nesting; answers of the
// service are shallow, so a deeper one is refused before it can exhaust the stack.
constexpr int kMaxDepth = 512;

// Whether arrays and objects nest deeper than `limit`, counting brackets outside strings.
bool nested_deeper_than(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

CliError api_error(std::uint16_t status, std::string_view body) {
  const std::string candidate = candidate_message(body);
  if (candidate.empty()) return CliError::api(fmt::format("the API answered HTTP {}", status));
  if (status == 401) return CliError::api(fmt::format("{} — run `velmora login`", candidate));
  return CliError::api(candidate);
}

CliError unreachable(std::string_view description) {
  return CliError::api(fmt::format("could not reach the API: {}", description));
}

Result<std::string> read_bytes(const http::Response& response) {
  if (response.body_failure) return std::unexpected(unreachable(response.body_failure->description));
  if (response.status >= 200 && response.status <= 299) return response.body;
  return std::unexpected(api_error(response.status, response.body));
}

Result<nlohmann::json> parse_json(std::string_view body, std::string_view failure_prefix) {
  if (nested_deeper_than(body, kMaxDepth)) {
    return std::unexpected(
        CliError::other(fmt::format("{}: arrays and objects nest more than {} levels deep", failure_prefix, kMaxDepth)));
  }
  try {
    return nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(CliError::other(fmt::format("{}: {}", failure_prefix, describe(e))));
  }
}

Result<nlohmann::json> read_json(const http::Response& response) {
  auto bytes = read_bytes(response);
  if (!bytes) return std::unexpected(bytes.error());
  return parse_json(*bytes, "the server's response was not JSON");
}

}  // namespace velmora::api
