#pragma once

#include <QString>

#include <mutex>
#include <optional>

#include "kit/accounts/token_store.hpp"

// Only tests build it: the app keeps tokens in the keyring and nowhere else.
namespace velmora::kit::testing {

// Keeps the token in memory. Never fails; an empty token stays an empty token.
class MemoryTokenStore final : public accounts::TokenStore {
 public:
  explicit MemoryTokenStore(std::optional<QString> token = std::nullopt) : token_(std::move(token)) {}
  accounts::TokenResult<std::optional<QString>> read() override;
  accounts::TokenResult<void> write(const QString& token) override;
  accounts::TokenResult<void> remove() override;

 private:
  std::mutex lock_;
  std::optional<QString> token_;
};

}  // namespace velmora::kit::testing
