#include "api/retry.hpp"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "api/errors.hpp"

namespace velmora::api {
namespace retry {

std::optional<std::uint64_t> parse_retry_after(std::string_view value) {
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (!(u == '\t' || (u >= 0x20 && u <= 0x7E))) return std::nullopt;
  }
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.starts_with('+')) value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  std::uint64_t seconds = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (seconds > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    seconds = seconds * 10 + digit;
  }
  return seconds;
}

std::chrono::nanoseconds wait_after(int attempt, std::optional<std::uint64_t> server_delay, std::uint64_t r) {
  double base = attempt == 1 ? 1.0 : 4.0;
  if (server_delay) base = static_cast<double>(std::clamp<std::uint64_t>(*server_delay, 1, 30));
  const double factor = 0.75 + 0.5 * static_cast<double>(r % 1000) / 1000.0;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(base * factor * 1e9));
}

}  // namespace retry

namespace {

bool is_retryable_status(std::uint16_t status) {
  return status == 429 || status == 502 || status == 503 || status == 504;
}

}  // namespace

Result<nlohmann::json> Client::post_source(std::string_view kind, std::string_view path, std::string_view body,
                                           std::string_view scope, const std::optional<std::string>& project,
                                           const std::optional<std::string>& origin_ref) const {
  nlohmann::json payload = {{"body", body}, {"kind", kind}, {"path", path}, {"scope", scope}};
  if (origin_ref) payload["origin_ref"] = *origin_ref;
  if (project) payload["project"] = *project;
  const Request request = post("/v1/pages/sources").json(payload);

  for (int attempt_number = 1;; ++attempt_number) {
    auto outcome = attempt(request);
    if (!outcome) return std::unexpected(outcome.error());

    CliError error = CliError::api("");
    std::optional<std::uint64_t> server_delay;
    if (!*outcome) {
      if (!outcome->error().transient()) return std::unexpected(unreachable(outcome->error().description));
      error = unreachable(outcome->error().description);
    } else if (is_retryable_status((*outcome)->status)) {
      const http::Response& response = **outcome;
      if (auto header = response.header("Retry-After")) server_delay = retry::parse_retry_after(*header);
      error = response.body_failure ? unreachable(response.body_failure->description)
                                    : api_error(response.status, response.body);
    } else {
      return read_json(**outcome);
    }

    if (attempt_number >= retry::kMaxAttempts) return std::unexpected(std::move(error));
    settings_.clock.sleep(retry::wait_after(attempt_number, server_delay, settings_.random()));
  }
}

}  // namespace velmora::api
