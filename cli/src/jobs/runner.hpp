#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "api/client.hpp"
#include "error.hpp"
#include "jobs/command.hpp"
#include "jobs/events.hpp"
#include "jobs/job.hpp"

namespace velmora::jobs {

// The state of one `jobs run`.
struct Runner {
  api::Client client;  // carries the default workspace's token
  Paths paths;
  std::chrono::seconds timeout{300};
  bool json = false;
  std::optional<Agent> agent;  // overrides the agent a job names
  LineSink lines = stdout_lines();
  // Whether nobody reads the event lines any more; a running job is then stopped.
  std::function<bool()> reader_gone;

  // Writes one event; an error when it could not be written, which ends the run.
  Result<> event(const Event& event) const;

  // Answers one job and posts the answer or the failure. Errors only when a post cannot
  // reach the service, the service answers it 401, or the events have no reader.
  Result<> handle(const Job& job) const;
};

// Blocks for whole seconds; tests record the waits instead.
using Sleeper = std::function<void(std::uint64_t seconds)>;
Sleeper system_sleeper();

struct Loop {
  bool once = false;
  std::uint64_t poll = 5;  // 0 is taken as 1
  Sleeper sleep = system_sleeper();
};

// Polls for jobs and hands each to the runner until `once` ends it or an error does.
Result<> poll_loop(const Runner& runner, const Loop& loop);

// The waits of the two back-off rules, in seconds.
std::uint64_t idle_wait(std::uint64_t poll, std::uint32_t idle_count);
std::uint64_t error_wait(std::uint64_t poll, std::uint32_t error_count);

// The error of a 401 from the job server.
CliError signed_out();
// The error that ends a run whose event lines nobody reads any more.
CliError events_lost();

}  // namespace velmora::jobs
