#pragma once

#include <memory>

#include "kit/async/cancel_token.hpp"

// How an object that starts coroutines stops them cleanly when it goes. Own one, call
// end() first in the destructor, and in every coroutine:
//
//   const async::Alive alive = lifetime_.alive();   // before the first co_await
//   auto reply = client_.me(lifetime_.token());     // calls that can be stopped take a token
//   auto me = co_await std::move(reply);
//   if (!alive) co_return;                          // after every co_await, before touching `this`
//
// end() flags the owner gone before it fires the tokens: a reply aborted by the cancel may
// resume its coroutine right there, inside the destructor, and that coroutine must already
// see the owner gone. A QPointer cannot tell it: the object still exists at that moment.
// Owner's thread only.
namespace velmora::kit::async {

// A copy of the owner's flag, kept in a coroutine's frame.
class Alive {
 public:
  explicit operator bool() const { return *flag_; }

 private:
  friend class Lifetime;
  explicit Alive(std::shared_ptr<const bool> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<const bool> flag_;
};

class Lifetime {
 public:
  Lifetime() = default;
  ~Lifetime() { end(); }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  Alive alive() const { return Alive(flag_); }
  bool isAlive() const { return *flag_; }
  // A token that fires when the owner goes; cancel it alone to stop one call.
  CancelToken token() const { return group_.child(); }
  // The owner is gone: the flag first, then every token. Later calls do nothing.
  void end();

 private:
  std::shared_ptr<bool> flag_ = std::make_shared<bool>(true);
  CancelToken group_;
};

}  // namespace velmora::kit::async
