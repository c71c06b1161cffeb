#pragma once

#include <coroutine>

#include "kit/async/cancel_token.hpp"

namespace velmora::kit::async {

// Awaits the token's firing. The waiter resumes right inside cancel(), with no turn of the event
// loop between: one that an owner wakes from its destructor (through its Lifetime's token) ends
// there and then, instead of staying suspended when no turn comes after. Bind it to a local and
// co_await std::move(local), as with a task.
class UntilCancelled {
 public:
  explicit UntilCancelled(CancelToken token) : token_(std::move(token)) {}

  bool await_ready() const noexcept { return token_.isCancelled(); }
  void await_suspend(std::coroutine_handle<> waiter) {
    subscription_ = token_.onCancel([waiter] { waiter.resume(); });
  }
  void await_resume() const noexcept {}

 private:
  CancelToken token_;
  CancelToken::Subscription subscription_;
};

}  // namespace velmora::kit::async
