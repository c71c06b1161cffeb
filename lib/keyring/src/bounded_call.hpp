#pragma once

#include <functional>

#include "secret_library.hpp"
#include "velmora_keyring/keyring.hpp"

namespace velmora_keyring {

// How a call run within bounds ended.
enum class Ending {
  Answered,    // the work ran to its end
  Stopped,     // the caller's stop said so first
  OutOfTime,   // the bounds' limit passed first
  NotStarted,  // no thread could be started for it
};

// Runs `work` on a thread of its own, handing it a cancellable for libsecret's calls, and
// waits for it within `bounds`. A call given up has its cancellable cancelled and gets a
// moment to end; past that it is left to end on its own, so `work` must own everything it
// touches (values and shared pointers, nothing of the caller's).
Ending run_within(const SecretLibrary& lib, const Bounds& bounds, std::function<void(GCancellable*)> work);

}  // namespace velmora_keyring
