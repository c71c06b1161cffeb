#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <velmora_keyring/keyring.hpp>
#include <velmora_token_vars/token_vars.hpp>

#include "auth/environment.hpp"
#include "error.hpp"

namespace velmora::auth {

inline constexpr auto& kCliService = velmora_token_vars::kCliService;
inline constexpr auto& kAppService = velmora_token_vars::kAppService;
inline constexpr auto& kNoKeychainVar = velmora_token_vars::kNoKeychainVar;

// The keychain access layer: items addressed by (service, account). A missing item is
// an empty answer; only a refused or failed operation is a failure.
class Keychain {
 public:
  virtual ~Keychain() = default;
  virtual velmora_keyring::Outcome<void> probe() = 0;
  virtual velmora_keyring::Outcome<std::optional<std::string>> get(std::string_view service,
                                                                  std::string_view account) = 0;
  virtual velmora_keyring::Outcome<void> set(std::string_view service, std::string_view account,
                                            std::string_view secret) = 0;
  virtual velmora_keyring::Outcome<bool> remove(std::string_view service, std::string_view account) = 0;
};

// The user's keyring through the Secret Service, every call within `bounds`: a run that must
// stop when asked gives a read up that the keyring never answers.
class SecretServiceKeychain final : public Keychain {
 public:
  explicit SecretServiceKeychain(velmora_keyring::Bounds bounds = {}) : bounds_(std::move(bounds)) {}
  velmora_keyring::Outcome<void> probe() override;
  velmora_keyring::Outcome<std::optional<std::string>> get(std::string_view service, std::string_view account) override;
  velmora_keyring::Outcome<void> set(std::string_view service, std::string_view account,
                                    std::string_view secret) override;
  velmora_keyring::Outcome<bool> remove(std::string_view service, std::string_view account) override;

 private:
  velmora_keyring::Bounds bounds_;
};

// The user's keyring through the Secret Service, with the keyring's own bounds.
Keychain& system_keychain();

// A keychain held in memory, for tests; `fail` makes every operation fail that way.
class MemoryKeychain final : public Keychain {
 public:
  std::map<std::pair<std::string, std::string>, std::string> items;
  std::optional<velmora_keyring::Failure> fail;

  velmora_keyring::Outcome<void> probe() override;
  velmora_keyring::Outcome<std::optional<std::string>> get(std::string_view service, std::string_view account) override;
  velmora_keyring::Outcome<void> set(std::string_view service, std::string_view account,
                                    std::string_view secret) override;
  velmora_keyring::Outcome<bool> remove(std::string_view service, std::string_view account) override;
};

// Where tokens are looked up: the environment and a keychain.
struct Sources {
  Env env;
  Keychain* keychain;
};
Sources system_sources();

// Fails with `Other` when VELMORA_NO_KEYCHAIN is exactly "1" (the keychain is off for this run).
Result<> keychain_gate(const Env& env);
Result<> keychain_gate();

// A token item's text, nullopt when there is none; a refused or failed read is `Other`, and
// an unreachable keyring names the token variables as the way around it.
Result<std::optional<std::string>> keychain_get(std::string_view service, std::string_view account,
                                                const Sources& sources);
Result<std::optional<std::string>> keychain_get(std::string_view service, std::string_view account);

// A place where a signed-in token is kept.
class TokenStore {
 public:
  virtual ~TokenStore() = default;
  // Fails when a token could not be kept at all, so that a sign-in stops before the user
  // approves a code whose token would then be lost.
  virtual Result<> reachable() const { return {}; }
  virtual Result<> set(std::string_view account, std::string_view token) = 0;
};

// One opened item of the program's own service.
class KeyringEntry {
 public:
  KeyringEntry(Keychain& keychain, std::string account) : keychain_(&keychain), account_(std::move(account)) {}
  Result<std::optional<std::string>> get() const;
  Result<> set(std::string_view secret) const;
  // Deleting an item that is not there succeeds.
  Result<> remove() const;

 private:
  Keychain* keychain_;
  std::string account_;
};

// The program's own items, service `app.velmora.cli`.
class KeyringStore final : public TokenStore {
 public:
  explicit KeyringStore(Sources sources = system_sources()) : sources_(std::move(sources)) {}
  Result<KeyringEntry> entry(std::string_view account) const;
  Result<> reachable() const override;
  Result<> set(std::string_view account, std::string_view token) override;

 private:
  Sources sources_;
};

}  // namespace velmora::auth
