#include "jobs/execute.hpp"

#include <algorithm>

namespace velmora::jobs {
namespace {

constexpr std::size_t kErrorCap = 64 * 1024;
constexpr std::chrono::milliseconds kTick{50};
// A longer deadline would overflow the clock's arithmetic; it is forever in practice.
constexpr std::chrono::seconds kLongestTimeout{1'000'000'000};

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

std::expected<Finished, ExecFailure> execute(proc::Launch command, std::optional<std::string> input,
                                             std::chrono::seconds timeout, std::size_t output_cap,
                                             std::function<bool()> stop, proc::ThreadStarter threads) {
  proc::Run spec;
  spec.launch = std::move(command);
  spec.launch.error_pipe = true;
  spec.input = std::move(input);
  spec.output_cap = output_cap;
  spec.error_cap = kErrorCap;
  spec.deadline = std::min(timeout, kLongestTimeout);
  spec.tick = kTick;
  spec.stop = std::move(stop);
  spec.threads = std::move(threads);
  auto ended = proc::run(std::move(spec));
  if (!ended) return std::unexpected(exec_failure(ended.error()));
  if (ended->output_truncated) return std::unexpected(ExecFailure::OutputTooLarge);
  return Finished{std::move(ended->output), std::move(ended->error), ended->exited_zero()};
}

}  // namespace velmora::jobs
