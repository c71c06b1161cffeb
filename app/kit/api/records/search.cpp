/*
 * Decodes search results from JSON and picks a slug out of a result's URL. Each fromJson reads its
 * fields through an ObjectReader and hands the built record to finish, and the envelope reads its
 * results as a vector of the other type. The slug lookup works on the URL text alone, so it needs
 * no decoded record.
 */
#include "kit/api/records/search.hpp"

#include <QUrl>
#include <QUrlQuery>

#include "kit/api/decode.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

std::optional<QString> SearchResult::slug(const QString& fromURL) {
  // Strict parsing makes a malformed or empty text yield none instead of a corrected URL.
  const QUrl url(fromURL, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  if (url.hasQuery()) {
    const QUrlQuery query(url);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
      if (name != u"slug") continue;
      if (!value.isEmpty()) return value;
      break;  // an empty first "slug" item falls through to the path
    }
  }
  // Empty parts are skipped, so "/docs/intro/?slug=" gives "intro" and a bare "/" gives none.
  const QStringList pieces = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
  if (pieces.isEmpty()) return std::nullopt;
  return pieces.last();
}

json::Decoded<SearchResult> SearchResult::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(SearchResult{
      .title = r.required<QString>("title"),
      .url = r.required<QString>("url"),
      .snippet = r.optional<QString>("snippet"),
  });
}

json::Decoded<SearchEnvelope> SearchEnvelope::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(SearchEnvelope{.results = r.required<std::vector<SearchResult>>("results")});
}

// The replies these records come in.
template Result<SearchEnvelope> APIClient::decode<SearchEnvelope>(const QByteArray&);

}  // namespace velmora::kit::api
