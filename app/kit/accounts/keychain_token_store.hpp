#pragma once

#include <QString>
#include <QUrl>

#include <velmora_keyring/keyring.hpp>

#include "kit/accounts/token_store.hpp"

namespace velmora::kit::accounts {

// A token kept as one keyring item, addressed by exactly (service, account) and shared
// with the command-line program. A missing item and an empty secret both read as absent.
class KeychainTokenStore final : public TokenStore {
 public:
  static constexpr const char* appService = "app.velmora.mac";  // the app's items
  static constexpr const char* cliService = "app.velmora.cli";  // the program's own sign-in

  // Every keyring call waits within `bounds`.
  KeychainTokenStore(QString service, QString account, velmora_keyring::Bounds bounds = {})
      : service_(std::move(service)), account_(std::move(account)), bounds_(std::move(bounds)) {}

  // The address's text without any user-info and with every trailing "/" removed.
  static QString account(const QUrl& serverURL);

  const QString& service() const { return service_; }
  const QString& account() const { return account_; }

  TokenResult<std::optional<QString>> read() override;
  // Items the app creates are labelled "Velmora (<account>)".
  TokenResult<void> write(const QString& token) override;
  TokenResult<void> remove() override;

 private:
  QString service_;
  QString account_;
  velmora_keyring::Bounds bounds_;
};

}  // namespace velmora::kit::accounts
