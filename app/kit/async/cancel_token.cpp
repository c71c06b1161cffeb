#include "kit/async/cancel_token.hpp"

#include <map>
#include <utility>

namespace velmora::kit::async {

struct CancelState {
  bool fired = false;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::function<void()>> callbacks;
};

CancelToken::CancelToken() : state_(std::make_shared<CancelState>()) {}

void CancelToken::cancel() const {
  if (state_->fired) return;
  state_->fired = true;
  // Taken out first: a callback may end a subscription while we run.
  auto callbacks = std::exchange(state_->callbacks, {});
  for (auto& [id, callback] : callbacks) callback();
}

bool CancelToken::isCancelled() const { return state_->fired; }

CancelToken::Subscription CancelToken::onCancel(std::function<void()> callback) const {
  Subscription subscription;
  subscription.state_ = state_;
  subscription.id_ = state_->nextId++;
  state_->callbacks.emplace(subscription.id_, std::move(callback));
  return subscription;
}

CancelToken::Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancelToken::Subscription& CancelToken::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    if (auto state = state_.lock()) state->callbacks.erase(id_);
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

CancelToken::Subscription::~Subscription() {
  if (auto state = state_.lock()) state->callbacks.erase(id_);
}

}  // namespace velmora::kit::async
