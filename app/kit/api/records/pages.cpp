/*
 * Decodes wiki pages, their summaries and their citations from JSON, and derives a slug, a date or
 * a title where the interface needs one. Decoding goes from the outside in: an envelope reads a
 * list of summaries and a page reads its citations, each through that record's own fromJson. The
 * derived values are computed from the stored text on each call.
 */
#include "kit/api/records/pages.hpp"

#include "kit/api/decode.hpp"
#include "kit/api/records/search.hpp"
#include "kit/dates/iso_date.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

// Leaves the parsing to SearchResult so that citations and search results follow the same rules;
// "/w/x/y" gives "y".
std::optional<QString> Citation::slug() const {
  if (!url) return std::nullopt;
  return SearchResult::slug(*url);
}

json::Decoded<Citation> Citation::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Citation{
      .title = r.required<QString>("title"),
      .url = r.optional<QString>("url"),
      .quote = r.optional<QString>("quote"),
  });
}

// None both when the time stamp is absent and when it does not parse, so bad text does not fail
// the summary. A bare date such as "2024-05-01" gives none.
std::optional<QDateTime> PageSummary::updatedDate() const {
  if (!updatedAt) return std::nullopt;
  return dates::ISODate::parse(*updatedAt);
}

json::Decoded<PageSummary> PageSummary::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(PageSummary{
      .scope = r.optional<QString>("scope"),
      .slug = r.required<QString>("slug"),
      .entityType = r.optional<QString>("entity_type"),
      .version = r.optional<std::int64_t>("version"),
      .updatedAt = r.optional<QString>("updated_at"),
      .url = r.optional<QString>("url"),
  });
}

json::Decoded<PagesEnvelope> PagesEnvelope::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(PagesEnvelope{.pages = r.required<std::vector<PageSummary>>("pages")});
}

// The presence test has to come first, as it guards the dereference. Only an empty title falls
// back to the slug; a single space is kept.
QString Page::displayTitle() const { return title && !title->isEmpty() ? *title : slug; }

// Absent or null markdown, backlinks and citations become empty, but a wrong type still fails the
// page, as does one bad entry in a list.
json::Decoded<Page> Page::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Page{
      .slug = r.required<QString>("slug"),
      .title = r.optional<QString>("title"),
      .markdown = r.valueOr<QString>("markdown", {}),
      .url = r.optional<QString>("url"),
      .version = r.optional<std::int64_t>("version"),
      .entityType = r.optional<QString>("entity_type"),
      .backlinks = r.valueOr<std::vector<QString>>("backlinks", {}),
      .citations = r.valueOr<std::vector<Citation>>("citations", {}),
  });
}

// The replies these records come in.
template Result<PagesEnvelope> APIClient::decode<PagesEnvelope>(const QByteArray&);
template Result<Page> APIClient::decode<Page>(const QByteArray&);

}  // namespace velmora::kit::api
