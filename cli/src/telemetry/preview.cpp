/*
 * Builds the sample batch that `telemetry status` shows. A fresh random key gives the id, the
 * build gives the version and the clock gives the period end; the counters are left empty.
 * Conditions that should be impossible end in `internal_fault`, so the callers get a batch and not
 * a result to check.
 */
#include "telemetry/preview.hpp"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora::telemetry {
namespace {

using namespace velmora_telemetry;

// Two 64-bit words from the kernel's random source, fresh for every run.
SipKey random_key() {
  std::uint64_t words[2];
  auto* bytes = reinterpret_cast<unsigned char*>(words);
  std::size_t filled = 0;
  while (filled < sizeof(words)) {
    // The call may return fewer bytes than asked, so the loop continues at `filled` until all 16
    // are there. A signal that interrupts it is simply retried.
    const ssize_t got = ::getrandom(bytes + filled, sizeof(words) - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      internal_fault("the system's random source failed");
    }
    filled += static_cast<std::size_t>(got);
  }
  return SipKey{words[0], words[1]};
}

}  // namespace

std::expected<Version, InvalidVersion> program_version() { return Version::parse(VELMORA_VERSION); }

std::int64_t now_unix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

UsageBatch preview_batch() {
  auto id = derive_usage_id(random_key());
  if (!id) internal_fault("sixteen lowercase hex characters satisfy the usage-id rule");
  auto version = program_version();
  if (!version) internal_fault(std::string("this build's version is not a version: ") + debug(version.error()));
  return UsageBatch{1, std::move(*id), std::move(*version), Platform::Linux, period_end(now_unix())};
}

void internal_fault(std::string_view message) {
  // The length is passed along because a string view need not end in a zero byte.
  std::fprintf(stderr, "internal error: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace velmora::telemetry
