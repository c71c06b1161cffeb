/*
 * Decodes API token summaries and derives display values from their optional fields. Scopes and
 * creation time are stored as received, and createdDate and scopeLabel work from them on each
 * call.
 */
#include "kit/api/records/tokens.hpp"

#include <QStringList>

#include "kit/api/decode.hpp"
#include "kit/dates/iso_date.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

std::optional<QDateTime> TokenSummary::createdDate() const {
  if (!createdAt) return std::nullopt;
  return dates::ISODate::parse(*createdAt);
}

QString TokenSummary::scopeLabel() const {
  // Only missing scopes get this label. An empty list is present and joins to an empty string, and
  // "read" with "write" gives "read, write".
  if (!scopes) return QStringLiteral("Full access");
  return QStringList(scopes->begin(), scopes->end()).join(QStringLiteral(", "));
}

json::Decoded<TokenSummary> TokenSummary::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(TokenSummary{
      .prefix = r.required<QString>("prefix"),
      .name = r.required<QString>("name"),
      .scopes = r.optional<std::vector<QString>>("scopes"),
      .createdAt = r.optional<QString>("created_at"),
  });
}

json::Decoded<TokensEnvelope> TokensEnvelope::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(TokensEnvelope{.tokens = r.required<std::vector<TokenSummary>>("tokens")});
}

// The replies these records come in.
template Result<TokensEnvelope> APIClient::decode<TokensEnvelope>(const QByteArray&);

}  // namespace velmora::kit::api
