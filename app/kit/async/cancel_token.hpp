#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace velmora::kit::async {

// QCoro 0.8 cannot cancel a task, so a call takes one of these: firing it aborts the
// request in flight or wakes a sleep. Copies share one state. Main thread only.
class CancelToken {
 public:
  CancelToken();

  void cancel() const;  // fires once; later calls do nothing
  bool isCancelled() const;
  // A token of its own that also fires when this one does (at once if it already has).
  [[nodiscard]] CancelToken child() const;

  // Runs the callback when the token fires, while the subscription lives.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept;
    Subscription& operator=(Subscription&&) noexcept;
    ~Subscription();

   private:
    friend class CancelToken;
    std::weak_ptr<struct CancelState> state_;
    std::uint64_t id_ = 0;
  };
  [[nodiscard]] Subscription onCancel(std::function<void()> callback) const;

 private:
  explicit CancelToken(std::shared_ptr<struct CancelState> state) : state_(std::move(state)) {}
  std::shared_ptr<struct CancelState> state_;
};

}  // namespace velmora::kit::async
