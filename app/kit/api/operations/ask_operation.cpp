/*
 * Puts a question to the server and, when the reply is pending, waits for the job it names and
 * asks again. The public ask drives this: askOnce posts the body, isJobPath vets the path to poll,
 * and askWaitInterval sets the pause. A loop then sleeps, polls, and posts the same body again
 * once the job is neither queued nor claimed. A finished answer, a failed ask, a missing job path,
 * a cancel, a refused poll or the time limit ends it.
 */
#include <QRegularExpression>

#include <chrono>
#include <cmath>

#include "kit/api/api_client.hpp"
#include "kit/api/json_body.hpp"
#include "kit/api/records/answer.hpp"
#include "kit/async/cancellable_sleep.hpp"
#include "kit/json/write.hpp"

namespace velmora::kit::api {
namespace {

const QString jobPrefix = QStringLiteral("/v1/model-jobs/");

APIError noJob() { return APIError::decoding(QStringLiteral("The server named no job to wait for.")); }

// Takes client and body by value, so the coroutine owns both across its suspension and the caller
// keeps its body for the next round.
QCoro::Task<Result<Answer>> askOnce(APIClient client, JsonBody body, async::CancelToken cancel) {
  Result<ReplyBody> reply =
      co_await client.send(client.makeRequest("POST", QStringLiteral("/v1/ask"), {}, &body, nullptr), cancel);
  co_return decoded<Answer>(std::move(reply));
}

// Refusals of the job poll end the wait; any other failure is waited out.
bool endsTheWait(const Failure& failure) {
  if (std::holds_alternative<Cancelled>(failure)) return true;
  const auto* error = std::get_if<APIError>(&failure);
  if (error == nullptr) return true;
  using Kind = APIError::Kind;
  return error->kind() == Kind::Unauthorized || error->kind() == Kind::Forbidden || error->kind() == Kind::NotFound;
}

}  // namespace

bool APIClient::isJobPath(const QString& path) {
  // Only a plain path under the job prefix is polled: no dot segments, query or fragment.
  static const QRegularExpression segments(QStringLiteral(R"(^(?:[A-Za-z0-9._~-]|%[0-9A-Fa-f]{2})+$)"));
  if (!path.startsWith(jobPrefix)) return false;
  // The split keeps empty pieces, so the bare prefix and "a//b" each yield one, which the pattern
  // rejects.
  const QStringList pieces = path.mid(jobPrefix.size()).split(u'/');
  for (const QString& piece : pieces) {
    if (!segments.match(piece).hasMatch()) return false;
    // Checked after decoding because "%2e%2E" and "a%2Fb" pass the pattern yet stand for ".." and
    // "a/b".
    const QString decoded = QUrl::fromPercentEncoding(piece.toLatin1());
    if (decoded == u"." || decoded == u".." || decoded.contains(u'/')) return false;
  }
  return true;
}

std::chrono::milliseconds APIClient::askWaitInterval(std::optional<double> pollIntervalSeconds,
                                                     std::optional<std::int64_t> retryAfter) {
  using std::chrono::milliseconds;
  // A negative or non-finite interval is never passed; it counts as none given.
  if (pollIntervalSeconds && std::isfinite(*pollIntervalSeconds) && *pollIntervalSeconds >= 0) {
    // The caller's value wins over the server's: 0.5 gives 500 ms, and 0 means no pause.
    return milliseconds(static_cast<std::int64_t>(std::llround(*pollIntervalSeconds * 1000)));
  }
  // The server's hint is held to 1 to 30 seconds, so 0 becomes 1 and 45 becomes 30.
  if (retryAfter) return std::chrono::seconds(std::clamp<std::int64_t>(*retryAfter, 1, 30));
  return std::chrono::seconds(2);
}

QCoro::Task<Result<Answer>> APIClient::ask(QString question, std::optional<QString> project,
                                           std::function<void()> onWait, double maxWaitSeconds,
                                           std::optional<double> pollIntervalSeconds, async::CancelToken cancel) const {
  const APIClient self = *this;
  JsonBody body;
  body.value["question"] = json::wireText(question);
  if (project && !project->isEmpty()) body.value["project"] = json::wireText(*project);

  Result<Answer> answer = co_await askOnce(self, body, cancel);
  if (!answer || !answer->isPending()) co_return answer;
  if (!answer->poll || !isJobPath(*answer->poll)) co_return std::unexpected(noJob());
  // Called once per ask, after the job path is accepted and before the first sleep; later rounds
  // stay in the loop.
  if (onWait) onWait();

  // Fixed from the first pending reply, so a later retry_after changes nothing. The time limit
  // likewise spans all rounds.
  const std::chrono::milliseconds interval = askWaitInterval(pollIntervalSeconds, answer->retryAfter);
  const auto start = std::chrono::steady_clock::now();
  const std::chrono::duration<double> maxWait(maxWaitSeconds);
  QString jobPath = *answer->poll;
  for (;;) {
    // Tested only between rounds, so the wait can overrun by one sleep and its requests.
    if (std::chrono::steady_clock::now() - start > maxWait) {
      co_return std::unexpected(APIError::transport(QStringLiteral(
          "Your device did not answer in time \u2014 is \u201CRun Brain Jobs with My Subscription\u201D on?")));
    }
    const bool slept = co_await async::sleepUnlessCancelled(interval, cancel);
    if (!slept) co_return std::unexpected(Cancelled{});
    auto polling = self.get<JobState>(jobPath, {}, cancel);
    Result<JobState> job = co_await std::move(polling);
    if (!job) {
      if (endsTheWait(job.error())) co_return std::unexpected(std::move(job.error()));
      continue;
    }
    // Any other status leads to a new ask, whose reply decides the outcome.
    if (job->status == u"queued" || job->status == u"claimed") continue;

    answer = co_await askOnce(self, body, cancel);
    if (!answer || !answer->isPending()) co_return answer;
    if (!answer->poll || !isJobPath(*answer->poll)) co_return std::unexpected(noJob());
    jobPath = *answer->poll;
  }
}

}  // namespace velmora::kit::api
