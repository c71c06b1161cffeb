// `ask`: a cited answer, waiting for the user's own runner when the service says so.
#include <fmt/format.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "api/errors.hpp"

namespace velmora::api {
namespace {

// Tested before each sleep, so a wait can overrun this limit by one interval and one poll.
constexpr auto kWaitLimit = std::chrono::seconds(300);

// Seconds between polls, held to 1..30: 0 becomes 1 and 45 becomes 30. A missing, fractional or
// negative value gives 2.
std::chrono::seconds poll_interval(const nlohmann::json& reply) {
  const auto it = reply.find("retry_after");
  if (it != reply.end() && it->is_number_integer()) {
    // Unsigned first: a number above the signed range is still "above 30".
    if (it->is_number_unsigned()) {
      return std::chrono::seconds(std::clamp<std::uint64_t>(it->get<std::uint64_t>(), 1, 30));
    }
    const auto value = it->get<std::int64_t>();
    if (value >= 0) return std::chrono::seconds(std::clamp<std::int64_t>(value, 1, 30));
  }
  return std::chrono::seconds(2);
}

// A body that does not parse becomes a discarded value, which is no object. It therefore ends the
// wait, as does any status other than these two.
bool is_waiting(std::string_view body) {
  const auto parsed = nlohmann::json::parse(body, nullptr, false);
  if (!parsed.is_object()) return false;
  const auto status = parsed.find("status");
  return status != parsed.end() && status->is_string() && (*status == "queued" || *status == "claimed");
}

}  // namespace

Result<nlohmann::json> Client::ask(std::string_view question, const std::optional<std::string>& project,
                                   const std::optional<std::string>& as_of, const WaitingNotice& notice) const {
  nlohmann::json body = {{"question", question}};
  if (as_of) body["as_of"] = *as_of;
  auto reply = post_json("/v1/ask", body, project);
  if (!reply) return reply;
  const auto status = reply->is_object() ? reply->find("status") : reply->end();
  if (!reply->is_object() || status == reply->end() || *status != "pending") return reply;

  if (notice) notice();
  // The path comes from the reply and is requested with the client's token when one is set, so it
  // must lie under the job prefix, itself 15 characters long.
  const auto poll = reply->find("poll");
  if (poll == reply->end() || !poll->is_string() || poll->get_ref<const std::string&>().size() < 15 ||
      !poll->get_ref<const std::string&>().starts_with("/v1/model-jobs/")) {
    return std::unexpected(CliError::api("the server named no job to wait for"));
  }
  const std::string poll_path = poll->get<std::string>();
  const auto interval = poll_interval(*reply);

  const Clock& time = settings_.clock;
  const auto start = time.now();
  for (;;) {
    if (time.now() - start > kWaitLimit) {
      return std::unexpected(CliError::api(
          "your runner did not answer in time — is `velmora jobs run` (or the Mac app's \"Run brain jobs with my "
          "subscription\") running?"));
    }
    time.sleep(interval);
    auto answer = get_status(poll_path);
    if (!answer) return std::unexpected(answer.error());
    // `get_status` reports a 401 as a success, so it is caught here; other statuses are judged by
    // their body alone.
    if (answer->status == 401) return std::unexpected(CliError::not_logged_in("not logged in — run `velmora login`"));
    if (!is_waiting(answer->body)) break;
  }
  // The poll tells only that the job stopped waiting. The answer comes from posting the same body
  // again, and a reply that is still "pending" is returned as it stands.
  return post_json("/v1/ask", body, project);
}

}  // namespace velmora::api
