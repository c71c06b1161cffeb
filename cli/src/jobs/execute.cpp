/*
 * Runs one child through proc::run and reduces its end to either collected output or one failure
 * word. A child that exits with an error still counts as finished, with success false; only a run
 * that broke off or printed too much has no result.
 */
#include "jobs/execute.hpp"

#include <algorithm>

namespace velmora::jobs {
namespace {

constexpr std::size_t kErrorCap = 64 * 1024;
constexpr std::chrono::milliseconds kTick{50};

// There is no default label, so a compiler can warn when a new failure is not mapped.
ExecFailure exec_failure(proc::RunFailure failure) {
  switch (failure) {
    case proc::RunFailure::TimedOut: return ExecFailure::TimedOut;
    case proc::RunFailure::Stopped: return ExecFailure::Stopped;
    case proc::RunFailure::NotStarted:
    case proc::RunFailure::WaitFailed: break;
  }
  return ExecFailure::CouldNotRun;
}

}  // namespace

std::chrono::seconds job_timeout(std::uint64_t seconds) {
  // Clamped while unsigned: the seconds' signed count would turn 2^63 and above negative.
  const auto longest = static_cast<std::uint64_t>(kLongestTimeout.count());
  return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(std::clamp<std::uint64_t>(seconds, 1, longest)));
}

std::expected<Finished, ExecFailure> execute(proc::Launch command, std::optional<std::string> input,
                                             std::chrono::seconds timeout, std::size_t output_cap,
                                             std::function<bool()> stop, proc::ThreadStarter threads) {
  proc::Run request;
  request.launch = std::move(command);
  // Set after the move, which would overwrite it.
  request.launch.error_pipe = true;
  request.input = std::move(input);
  request.output_cap = output_cap;
  request.error_cap = kErrorCap;
  // Bounded here too, since a caller need not have gone through job_timeout.
  request.deadline = std::min(timeout, kLongestTimeout);
  request.tick = kTick;
  request.stop = std::move(stop);
  request.threads = std::move(threads);
  auto ended = proc::run(std::move(request));
  if (!ended) return std::unexpected(exec_failure(ended.error()));
  // Output cut at the cap is refused even after exit status 0; standard error has no such check.
  if (ended->output_truncated) return std::unexpected(ExecFailure::OutputTooLarge);
  return Finished{std::move(ended->output), std::move(ended->error), ended->exited_zero()};
}

}  // namespace velmora::jobs
