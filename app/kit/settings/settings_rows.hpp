#pragma once

#include <QLocale>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>
#include <vector>

#include "kit/api/records/model_connection.hpp"

namespace velmora::kit::api {
struct TokenSummary;
}

// What the Settings page's cards show, worked out from the loaded records: plain values the
// views lay out as they are.
namespace velmora::kit::settings {

// The longest server address the field takes; longer text is refused like any bad address.
inline constexpr qsizetype maxServerAddressLength = 2048;

// The typed server address trimmed of white space and line breaks when it is an https
// address, or an http one of this machine; else the sentence that refuses it.
std::expected<QString, QString> acceptedServerAddress(const QString& draft, const QString& defaultAddress);

// The service's settings web page: the address with "settings.html" as one more path segment.
QUrl settingsWebPage(const QUrl& server);

// The first connection listed for the role, if any.
std::optional<api::ModelConnection> connectionFor(api::ModelRole role, const std::vector<api::ModelConnection>& models);

// One role's line on the Models card. Texts from the service pass the scrubber.
struct ModelRoleRow {
  api::ModelRole role;
  QString title;
  bool connected = false;
  QString detail;   // "provider · model · key …", or what the role uses while not connected
  QString missing;  // "Missing: …", or empty
  std::optional<QString> status;
  bool works = false;  // the status is exactly "works"

  bool operator==(const ModelRoleRow&) const = default;
};
std::vector<ModelRoleRow> modelRoleRows(const std::vector<api::ModelConnection>& models);

// One token's line on the API tokens card; the token itself is never known to the app.
struct TokenRow {
  QString prefix;
  QString name;
  QString detail;  // "prefix… · scopes[ · created <date>]"

  bool operator==(const TokenRow&) const = default;
};
std::vector<TokenRow> tokenRows(const std::vector<api::TokenSummary>& tokens, const QLocale& locale = QLocale());

}  // namespace velmora::kit::settings
