/*
 * Sets up a keyring worker whose tokens live in a map in memory. The worker gets a factory, and
 * the stores it makes share that map, each under its own service and account, so a token written
 * through one store is found by another for the same pair. Shared ownership keeps the map alive
 * while the factory or a store exists.
 */
#include "kit/accounts/canned_keyring.hpp"

#include <map>
#include <mutex>
#include <utility>

namespace velmora::kit::accounts {
namespace {

// Every (service, account) pair's token, shared by the stores made for it.
struct CannedTokens {
  std::mutex lock;
  std::map<std::pair<QString, QString>, QString> tokens;
};

class CannedTokenStore final : public TokenStore {
 public:
  CannedTokenStore(std::shared_ptr<CannedTokens> all, QString service, QString account)
      : all_(std::move(all)), key_(std::move(service), std::move(account)) {}

  TokenResult<std::optional<QString>> read() override {
    const std::lock_guard guard(all_->lock);
    const auto found = all_->tokens.find(key_);
    // An empty token reads as none, just like a missing entry.
    if (found == all_->tokens.end() || found->second.isEmpty()) return std::optional<QString>();
    return std::optional<QString>(found->second);
  }
  TokenResult<void> write(const QString& token) override {
    const std::lock_guard guard(all_->lock);
    all_->tokens[key_] = token;
    return {};
  }
  TokenResult<void> remove() override {
    const std::lock_guard guard(all_->lock);
    // Erasing an absent key does nothing, so removing twice also succeeds.
    all_->tokens.erase(key_);
    return {};
  }

 private:
  std::shared_ptr<CannedTokens> all_;
  std::pair<QString, QString> key_;
};

}  // namespace

CannedKeyring::CannedKeyring() {
  auto tokens = std::make_shared<CannedTokens>();
  worker_ = std::make_unique<KeyringWorker>(
      folder_.filePath(QStringLiteral("VelmoraBar.conf")),
      [tokens](const QString& service, const QString& account) -> std::unique_ptr<TokenStore> {
        return std::make_unique<CannedTokenStore>(tokens, service, account);
      });
}

}  // namespace velmora::kit::accounts
