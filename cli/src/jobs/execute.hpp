#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include <velmora_proc/run.hpp>

// Running one agent program or probe under a deadline.
namespace velmora::jobs {

struct Finished {
  std::string stdout_bytes;
  std::string stderr_bytes;  // at most 64 KiB
  bool success = false;      // exited normally with status 0
};

enum class ExecFailure { CouldNotRun, TimedOut, OutputTooLarge, Stopped };

inline constexpr std::size_t kJobOutputCap = 8 * 1024 * 1024;
inline constexpr std::size_t kProbeOutputCap = 64 * 1024;

// A longer deadline would overflow the clock's arithmetic; it is forever in practice.
inline constexpr std::chrono::seconds kLongestTimeout{1'000'000'000};

// `--timeout` as a deadline: 0 is taken as 1, and what the clock cannot hold saturates.
std::chrono::seconds job_timeout(std::uint64_t seconds);

// Feeds `input` (the null device when none), keeps at most `output_cap` bytes of standard
// output and 64 KiB of standard error, and kills the child's whole process group at the
// deadline or when `stop` says so. Nothing of the run outlives the call.
std::expected<Finished, ExecFailure> execute(proc::Launch command, std::optional<std::string> input,
                                             std::chrono::seconds timeout, std::size_t output_cap,
                                             std::function<bool()> stop = {},
                                             proc::ThreadStarter threads = proc::system_threads());

}  // namespace velmora::jobs
