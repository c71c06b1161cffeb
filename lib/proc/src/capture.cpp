/*
 * Turns a capture request into a `run` with no input text and no error pipe, then reduces its
 * result to an exit status and output, or one error.
 */
#include "velmora_proc/capture.hpp"

#include "velmora_proc/run.hpp"

namespace velmora::proc {
namespace {

// A quiet child is looked at every 10 ms.
constexpr std::chrono::milliseconds kTick{10};

CaptureError capture_error(RunFailure failure) {
  switch (failure) {
    case RunFailure::NotStarted: return CaptureError::NotStarted;
    case RunFailure::WaitFailed: return CaptureError::WaitFailed;
    case RunFailure::TimedOut:
    // No stop callback is set on the request, so the deadline is what lands here.
    case RunFailure::Stopped: break;
  }
  return CaptureError::TimedOut;
}

}  // namespace

std::expected<Exit, CaptureError> capture(const Capture& capture_request) {
  Run request;
  request.launch.argv = capture_request.argv;
  request.launch.environment = capture_request.environment;
  request.output_cap = capture_request.output_limit;
  request.deadline = capture_request.deadline;
  request.tick = kTick;
  auto ended = run(std::move(request));
  if (!ended) return std::unexpected(capture_error(ended.error()));
  // Checked only after a completed run: a child that exceeds both the limit and the deadline reads
  // as TimedOut.
  if (ended->output_truncated) return std::unexpected(CaptureError::OutputTooLarge);
  return Exit{ended->exit_code(), std::move(ended->output)};
}

}  // namespace velmora::proc
