/*
 * Keeps one token as a keyring item by passing its service, account and bounds to the keyring
 * library on every call. The library's failures are turned into KeychainError here, so callers
 * deal with one set of kinds.
 */
#include "kit/accounts/keychain_token_store.hpp"

#include <velmora_keyring/keyring.hpp>
#include <velmora_token_vars/token_vars.hpp>

namespace velmora::kit::accounts {
namespace {

// Both programs must look under the same service names to find each other's items, so a difference
// stops the build.
static_assert(std::string_view(KeychainTokenStore::appService) == velmora_token_vars::kAppService);
static_assert(std::string_view(KeychainTokenStore::cliService) == velmora_token_vars::kCliService);

// A kind other than Unavailable or Locked becomes Failed; the message is carried over unchanged.
KeychainError errorOf(const velmora_keyring::Failure& failure) {
  using From = velmora_keyring::Failure::Kind;
  using To = KeychainError::Kind;
  const To kind = failure.kind == From::Unavailable ? To::Unavailable
                  : failure.kind == From::Locked    ? To::Locked
                                                    : To::Failed;
  return KeychainError{kind, QString::fromStdString(failure.message)};
}

}  // namespace

// A "user:password@" in the address is left out: the account is shown in the keyring's
// label and names the settings keys.
QString KeychainTokenStore::account(const QUrl& serverURL) {
  return QString::fromStdString(velmora_token_vars::server_key(serverURL.toString(QUrl::RemoveUserInfo).toStdString()));
}

TokenResult<std::optional<QString>> KeychainTokenStore::read() {
  // Bytes, so that a secret another program stored as non-text still reads (with U+FFFD).
  auto found = velmora_keyring::lookup_bytes(service_.toStdString(), account_.toStdString(), bounds_);
  // A failed lookup stays an error, so a locked keyring is not mistaken for an absent token.
  if (!found) return std::unexpected(errorOf(found.error()));
  if (!*found || (*found)->empty()) return std::optional<QString>();
  // The size is passed along, so a zero byte inside the secret does not cut it short.
  return std::optional<QString>(QString::fromUtf8((*found)->data(), static_cast<qsizetype>((*found)->size())));
}

TokenResult<void> KeychainTokenStore::write(const QString& token) {
  const std::string label = "Velmora (" + account_.toStdString() + ")";
  auto stored =
      velmora_keyring::store(service_.toStdString(), account_.toStdString(), token.toStdString(), label, bounds_);
  if (!stored) return std::unexpected(errorOf(stored.error()));
  return {};
}

TokenResult<void> KeychainTokenStore::remove() {
  auto erased = velmora_keyring::erase(service_.toStdString(), account_.toStdString(), bounds_);
  if (!erased) return std::unexpected(errorOf(erased.error()));
  return {};
}

}  // namespace velmora::kit::accounts
