/*
 * Holds the parts of a run that the loop and the job handling share: writing an event, the two
 * errors that end a run, and the real sleeper.
 */
#include "jobs/runner.hpp"

#include <algorithm>
#include <thread>

namespace velmora::jobs {

Result<> Runner::event(const Event& event) const {
  if (lines(line(event, json))) return {};
  return std::unexpected(events_lost());
}

CliError events_lost() { return CliError::other("could not write the job events — standard output is closed"); }

CliError signed_out() { return CliError::not_logged_in("not logged in — run `velmora login`"); }

Sleeper system_sleeper() {
  return [](std::uint64_t seconds) {
    // In slices, so a huge --poll cannot overflow the clock's arithmetic.
    constexpr std::uint64_t kSlice = 1'000'000'000;
    // A wait of 2,500,000,000 seconds is slept as two full slices and one of half a billion; zero
    // returns at once.
    while (seconds > 0) {
      const std::uint64_t slice = std::min(seconds, kSlice);
      std::this_thread::sleep_for(std::chrono::seconds(slice));
      seconds -= slice;
    }
  };
}

}  // namespace velmora::jobs
