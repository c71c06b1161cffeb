/*
 * Keeps one optional token behind a mutex that each operation holds throughout, so threads sharing
 * a store never see a half-made change.
 */
#include "kit/accounts/testing/memory_token_store.hpp"

namespace velmora::kit::testing {

accounts::TokenResult<std::optional<QString>> MemoryTokenStore::read() {
  const std::lock_guard guard(lock_);
  return token_;
}

accounts::TokenResult<void> MemoryTokenStore::write(const QString& token) {
  const std::lock_guard guard(lock_);
  token_ = token;
  return {};
}

accounts::TokenResult<void> MemoryTokenStore::remove() {
  const std::lock_guard guard(lock_);
  token_.reset();
  return {};
}

}  // namespace velmora::kit::testing
