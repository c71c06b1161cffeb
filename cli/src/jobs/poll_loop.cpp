/*
 * Asks the job server for work over and over, hands each job to the runner and decides how long to
 * wait in between. A poll has two levels of failure: an outer error ends the run, while a CliError
 * inside PollResult is written as an event and waited out. Empty polls and failed polls are
 * counted apart, and each count drives its own back-off. After a handled job the next poll follows
 * without a wait.
 */
#include "jobs/runner.hpp"

#include <algorithm>
#include <limits>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace velmora::jobs {
namespace {

constexpr std::uint32_t kIdleSteps = 12;
constexpr std::uint64_t kIdleCap = 30;
constexpr std::uint64_t kErrorCap = 60;

// Dividing first finds an overflow before it happens; the product then stays at the largest value
// instead of wrapping to a short wait.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

std::uint32_t saturating_increment(std::uint32_t n) {
  return n == std::numeric_limits<std::uint32_t>::max() ? n : n + 1;
}

struct NoJob {};
using PollResult = std::variant<NoJob, Job, CliError>;

// One poll of the job server; a 401 is returned as the run's end instead.
Result<PollResult> next_job(const api::Client& client) {
  auto reply = client.get_status("/v1/model-jobs/next");
  if (!reply) return PollResult(reply.error());
  if (reply->status == 204) return PollResult(NoJob{});
  if (reply->status == 401) return std::unexpected(signed_out());
  if (reply->status != 200) {
    return PollResult(CliError::api(fmt::format("the job server answered HTTP {}", reply->status)));
  }
  // With exceptions turned off, bad JSON comes back as a discarded value.
  const auto body = nlohmann::json::parse(reply->body, nullptr, false);
  if (body.is_discarded()) return PollResult(CliError::api("the job server's answer was not JSON"));
  // A body that is not an object takes the same end iterator as a missing member, so it counts as
  // no job rather than an error.
  const auto member = body.is_object() ? body.find("job") : body.end();
  if (member == body.end() || member->is_null()) return PollResult(NoJob{});
  auto job = parse_job(*member);
  if (!job) return PollResult(CliError::api("the job server handed out a malformed job"));
  return PollResult(std::move(*job));
}

}  // namespace

// With a poll of 5, counts 1 to 12 wait 5 seconds, then 10, 20 and 30. Taking the larger of poll
// and cap keeps a poll of 100 at 100, and the limit of 16 keeps the shift within 64 bits.
std::uint64_t idle_wait(std::uint64_t poll, std::uint32_t idle_count) {
  if (idle_count <= kIdleSteps) return poll;
  const std::uint32_t doublings = std::min<std::uint32_t>(idle_count - kIdleSteps, 16);
  return std::min(saturating_mul(poll, std::uint64_t{1} << doublings), std::max(poll, kIdleCap));
}

// The cap holds even for a longer poll, so a poll of 100 waits 60. Six doublings are enough, as a
// poll of 1 then gives 64, cut to 60.
std::uint64_t error_wait(std::uint64_t poll, std::uint32_t error_count) {
  const std::uint32_t doublings = std::min<std::uint32_t>(error_count, 6);
  return std::min(saturating_mul(poll, std::uint64_t{1} << doublings), kErrorCap);
}

Result<> poll_loop(const Runner& runner, const Loop& loop) {
  const std::uint64_t poll = std::max<std::uint64_t>(loop.poll, 1);
  std::uint32_t idle = 0;
  std::uint32_t errors = 0;
  for (;;) {
    // A job claimed now would be answered for nobody.
    if (runner.reader_gone && runner.reader_gone()) return std::unexpected(events_lost());
    auto polled = next_job(runner.client);
    if (!polled) return std::unexpected(polled.error());
    if (std::holds_alternative<NoJob>(*polled)) {
      if (loop.once) return runner.event(stopped());
      idle = saturating_increment(idle);
      // An empty reply ends a streak of errors. The error branch below leaves idle as it was, so
      // failures do not restart the idle back-off.
      errors = 0;
      loop.sleep(idle_wait(poll, idle));
    } else if (auto* job = std::get_if<Job>(&*polled)) {
      if (auto handled = runner.handle(*job); !handled) return handled;
      idle = 0;
      errors = 0;
      if (loop.once) return runner.event(stopped());
    } else {
      const CliError& error = std::get<CliError>(*polled);
      if (auto written = runner.event(jobs::error(error.message())); !written) return written;
      if (loop.once) return std::unexpected(error);
      errors = saturating_increment(errors);
      loop.sleep(error_wait(poll, errors));
    }
  }
}

}  // namespace velmora::jobs
