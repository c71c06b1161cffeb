#include <chrono>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/encode.hpp"
#include "auth/scrub.hpp"
#include "fs/path_text.hpp"
#include "fs/read_file.hpp"
#include "jobs/answer.hpp"
#include "jobs/execute.hpp"
#include "jobs/invocation.hpp"
#include "jobs/locate.hpp"
#include "jobs/runner.hpp"
#include "signals/termination.hpp"
#include "jobs/work_folder.hpp"
#include "text/utf8.hpp"

namespace velmora::jobs {
namespace {

// What became of running the agent: an answer, an outcome, or a run cut short because a
// termination signal came or the events lost their reader.
struct CutShort {};
using Attempt = std::variant<Answer, JobOutcome, CutShort>;

JobOutcome outcome_of(ExecFailure failure) {
  switch (failure) {
    case ExecFailure::TimedOut: return JobOutcome::Timeout;
    case ExecFailure::OutputTooLarge: return JobOutcome::BadOutput;
    case ExecFailure::CouldNotRun:
    case ExecFailure::Stopped: break;
  }
  return JobOutcome::CliMissing;
}

// The agent's answer once it ended by itself; the exit status has the last word.
Attempt judge(Agent agent, const Finished& finished, const WorkFolder& folder) {
  const std::string output = utf8::lossy(finished.stdout_bytes);
  Reading reading;
  if (agent == Agent::Codex) {
    auto last_message = fs::read_file(last_message_path(folder.path()));
    reading = read_codex(output, last_message ? std::optional(utf8::lossy(*last_message)) : std::nullopt);
  } else {
    reading = read_claude(output);
  }
  if (reading.failure) return *reading.failure;
  if (!finished.success) {
    return sounds_signed_out(utf8::lossy(finished.stderr_bytes)) ? JobOutcome::NotLoggedIn : JobOutcome::CliError;
  }
  if (!reading.answer) return JobOutcome::BadOutput;
  return std::move(*reading.answer);
}

// Runs the agent in a fresh work folder, which is gone again when this returns.
Attempt attempt(const Runner& runner, const Job& job, Agent agent, const std::optional<std::string>& model,
                const std::function<bool()>& stop) {
  auto program = locate(agent, runner.paths);
  if (!program) return JobOutcome::CliMissing;
  // The child starts in the work folder, where a relative --claude or --codex means nothing.
  std::error_code ignored;
  if (auto absolute = std::filesystem::absolute(*program, ignored); !ignored) program = std::move(absolute);
  auto folder = WorkFolder::create();
  if (!folder) return JobOutcome::CliError;
  Invocation call = invocation(agent, job, model, folder->path());
  if (refused(call, job, agent, model)) return JobOutcome::CliError;

  proc::Launch launch;
  launch.program = *program;
  launch.argv = {fs::path_text(*program)};
  launch.argv.insert(launch.argv.end(), call.arguments.begin(), call.arguments.end());
  launch.cwd = folder->path();
  launch.environment = auth::scrub_inherited_tokens();
  auto finished = execute(std::move(launch), std::move(call.input), runner.timeout, kJobOutputCap, stop);
  if (!finished) {
    if (finished.error() == ExecFailure::Stopped) return CutShort{};
    return outcome_of(finished.error());
  }
  return judge(agent, *finished, *folder);
}

std::string job_path(const Job& job, std::string_view what) {
  return fmt::format("/v1/model-jobs/{}/{}", api::encode_segment(job.id), what);
}

Result<> post_failure(const Runner& runner, const Job& job, JobOutcome outcome) {
  auto reply = runner.client.post_status(job_path(job, "fail"), {{"reason", word(outcome)}});
  if (!reply) return std::unexpected(reply.error());
  if (reply->status == 401) return std::unexpected(signed_out());
  return runner.event(failed(job.id, word(outcome)));
}

Result<> post_answer(const Runner& runner, const Job& job, const Answer& answer, double seconds) {
  auto reply = runner.client.post_status(job_path(job, "result"), {{"completion_tokens", answer.completion_tokens},
                                                                    {"prompt_tokens", answer.prompt_tokens},
                                                                    {"text", answer.text}});
  if (!reply) return std::unexpected(reply.error());
  if (reply->status == 401) return std::unexpected(signed_out());
  if (reply->status >= 200 && reply->status <= 299) {
    return runner.event(done(job.id, job.kind, seconds, answer.prompt_tokens, answer.completion_tokens));
  }
  if (reply->status == 422) return runner.event(failed(job.id, "rejected"));
  return runner.event(error(fmt::format("posting job {} answered HTTP {}", short_id(job.id), reply->status)));
}

}  // namespace

Result<> Runner::handle(const Job& job) const {
  const Agent chosen = agent.value_or(job.agent.value_or(Agent::Claude));
  std::optional<std::string> model = job.model;
  if (agent && job.agent && *agent != *job.agent) model.reset();
  if (auto written = event(claimed(job.id, job.kind, chosen, model)); !written) return written;
  const auto started = std::chrono::steady_clock::now();

  Attempt result;
  {
    signals::TerminationGuard guard;
    result = attempt(*this, job, chosen, model, [&] { return guard.requested() || (reader_gone && reader_gone()); });
    // The child and its folder are gone. A termination signal fails the job, so it does not
    // stay claimed, and then ends the process (a failed post changes nothing then).
    if (std::holds_alternative<CutShort>(result) && guard.requested()) {
      (void)post_failure(*this, job, JobOutcome::CliError);
    }
    guard.finish();
  }
  // Only a lost reader comes back cut short; a termination signal never returns here.
  if (std::holds_alternative<CutShort>(result)) return std::unexpected(events_lost());

  const double seconds = tenths(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  if (auto* outcome = std::get_if<JobOutcome>(&result)) return post_failure(*this, job, *outcome);
  return post_answer(*this, job, std::get<Answer>(result), seconds);
}

}  // namespace velmora::jobs
