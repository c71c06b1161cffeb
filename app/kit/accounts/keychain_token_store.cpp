#include "kit/accounts/keychain_token_store.hpp"

#include <velmora_keyring/keyring.hpp>
#include <velmora_token_vars/token_vars.hpp>

namespace velmora::kit {
namespace {

static_assert(std::string_view(KeychainTokenStore::appService) == velmora_token_vars::kAppService);
static_assert(std::string_view(KeychainTokenStore::cliService) == velmora_token_vars::kCliService);

KeychainError errorOf(const velmora_keyring::Failure& failure) {
  const auto kind = failure.kind == velmora_keyring::Failure::Kind::Unavailable ? KeychainError::Kind::Unavailable
                                                                                 : KeychainError::Kind::Failed;
  return KeychainError{kind, QString::fromStdString(failure.message)};
}

}  // namespace

QString KeychainTokenStore::account(const QUrl& serverURL) {
  return QString::fromStdString(velmora_token_vars::server_key(serverURL.toString().toStdString()));
}

TokenResult<std::optional<QString>> KeychainTokenStore::read() {
  auto found = velmora_keyring::lookup(service_.toStdString(), account_.toStdString());
  if (!found) return std::unexpected(errorOf(found.error()));
  if (!*found || (*found)->empty()) return std::optional<QString>();
  return std::optional<QString>(QString::fromStdString(**found));
}

TokenResult<void> KeychainTokenStore::write(const QString& token) {
  const std::string label = "Velmora (" + account_.toStdString() + ")";
  auto stored = velmora_keyring::store(service_.toStdString(), account_.toStdString(), token.toStdString(), label);
  if (!stored) return std::unexpected(errorOf(stored.error()));
  return {};
}

TokenResult<void> KeychainTokenStore::remove() {
  auto erased = velmora_keyring::erase(service_.toStdString(), account_.toStdString());
  if (!erased) return std::unexpected(errorOf(erased.error()));
  return {};
}

}  // namespace velmora::kit
