/*
 * Hands out token stores that are thin views of one MemoryStores, so what is written through one
 * store is read through the next one for the same account. The failure sets are looked up on each
 * call, which lets a test make an account fail or recover between calls. Stores and factories
 * point back at the MemoryStores, so it must outlive them.
 */
#include "kit/accounts/testing/memory_stores.hpp"

#include "kit/accounts/keychain_token_store.hpp"

namespace velmora::kit::testing {
namespace {

const accounts::KeychainError kRefused{accounts::KeychainError::Kind::Failed, QStringLiteral("refused")};

class Store final : public accounts::TokenStore {
 public:
  Store(MemoryStores& all, QString account) : all_(all), account_(std::move(account)) {}
  accounts::TokenResult<std::optional<QString>> read() override {
    if (all_.failingReads.contains(account_)) {
      const auto kind = all_.readFailureKinds.find(account_);
      if (kind == all_.readFailureKinds.end()) return std::unexpected(kRefused);
      return std::unexpected(accounts::KeychainError{kind->second, QStringLiteral("refused")});
    }
    const auto it = all_.tokens.find(account_);
    // An account mapped to an empty optional reads as absent, just like one with no entry.
    return it == all_.tokens.end() ? std::nullopt : it->second;
  }
  accounts::TokenResult<void> write(const QString& token) override {
    // Runs ahead of the failure check, so it also sees writes that are then refused, and an
    // account it adds to failingWrites is refused at once.
    if (all_.beforeWrite) all_.beforeWrite(account_);
    if (all_.failingWrites.contains(account_)) return std::unexpected(kRefused);
    all_.tokens[account_] = token;
    return {};
  }
  accounts::TokenResult<void> remove() override {
    if (all_.failingRemoves.contains(account_))
      return std::unexpected(accounts::KeychainError{accounts::KeychainError::Kind::Failed, all_.removeFailure});
    // Removing an account that has no token succeeds as well.
    all_.tokens.erase(account_);
    return {};
  }

 private:
  MemoryStores& all_;
  QString account_;
};

}  // namespace

accounts::WorkspaceDirectory::TokenStoreFactory MemoryStores::factory() {
  return [this](const QString& account) -> std::unique_ptr<accounts::TokenStore> { return std::make_unique<Store>(*this, account); };
}

}  // namespace velmora::kit::testing

namespace velmora::kit::testing {

accounts::KeyringWorker::Stores MemoryStores::keyring() {
  return [this](const QString& service, const QString& account) -> std::unique_ptr<accounts::TokenStore> {
    const bool own = service == QLatin1String(accounts::KeychainTokenStore::appService);
    // Account "a" of the service "app.velmora.cli" is kept under "app.velmora.cli a", so it cannot
    // collide with the app's own "a".
    return std::make_unique<Store>(*this, own ? account : service + u' ' + account);
  };
}

}  // namespace velmora::kit::testing
