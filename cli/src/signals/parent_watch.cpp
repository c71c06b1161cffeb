#include "signals/parent_watch.hpp"

#include <sys/prctl.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdlib>

#include <velmora_token_vars/token_vars.hpp>

namespace velmora::signals {

std::optional<pid_t> parent_in(std::string_view text) {
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || pid <= 1) return std::nullopt;
  return pid;
}

void end_with_parent() {
  const char* value = std::getenv(velmora_token_vars::kParentPidVar);
  if (value == nullptr) return;
  const std::optional<pid_t> parent = parent_in(value);
  ::unsetenv(velmora_token_vars::kParentPidVar);
  if (!parent) return;
  // The parent that asks for this means to end the run by SIGTERM: a disposition inherited
  // as ignored would keep the run going after it.
  std::signal(SIGTERM, SIG_DFL);
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return;
  // A parent that ended before the signal was asked for sends none: the run has been
  // handed to another process already.
  if (::getppid() != *parent) std::raise(SIGTERM);
}

}  // namespace velmora::signals
