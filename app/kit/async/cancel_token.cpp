/*
 * Lets one call stop work that other code is waiting on. A token, its copies and its subscriptions
 * point at one shared CancelState: onCancel() files a callback there under a number, and cancel()
 * runs the filed callbacks, then passes the firing on to the children. Links run from parent to
 * child, so a child's firing leaves its parent alone.
 */
#include "kit/async/cancel_token.hpp"

#include <map>
#include <utility>
#include <vector>

namespace velmora::kit::async {

struct CancelState {
  bool fired = false;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::function<void()>> callbacks;
  // Held weakly: a child nobody holds any more costs one entry until the next child() drops it.
  std::vector<std::weak_ptr<CancelState>> children;
};

CancelToken::CancelToken() : state_(std::make_shared<CancelState>()) {}

void CancelToken::cancel() const {
  if (state_->fired) return;
  state_->fired = true;
  // Taken out first: a callback may end a subscription while we run.
  auto callbacks = std::exchange(state_->callbacks, {});
  auto children = std::exchange(state_->children, {});
  for (auto& [id, callback] : callbacks) callback();
  for (const auto& weak : children) {
    if (auto child = weak.lock()) CancelToken(std::move(child)).cancel();
  }
}

bool CancelToken::isCancelled() const { return state_->fired; }

CancelToken CancelToken::child() const {
  CancelToken child;
  if (state_->fired) {
    child.state_->fired = true;
    return child;
  }
  // Pruning before each push keeps a long-lived parent from piling up entries for calls that have
  // ended.
  std::erase_if(state_->children, [](const auto& weak) { return weak.expired(); });
  state_->children.push_back(child.state_);
  return child;
}

CancelToken::Subscription CancelToken::onCancel(std::function<void()> callback) const {
  Subscription subscription;
  subscription.state_ = state_;
  subscription.id_ = state_->nextId++;
  // On a token that has already fired the callback is stored but not run, so callers test
  // isCancelled() first.
  state_->callbacks.emplace(subscription.id_, std::move(callback));
  return subscription;
}

CancelToken::Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancelToken::Subscription& CancelToken::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // The callback held until now must go first, or it would stay filed with nothing left to end
    // it.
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
