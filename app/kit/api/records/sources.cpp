/*
 * Decodes source records from JSON and, for agent logs, a second JSON document carried as text
 * inside the body. The fromJson methods read fields by wire key through an ObjectReader and let
 * finish turn the outcome into a Decoded value. A source detail then passes its kind and body to a
 * helper that tries to read a session, and a failure there leaves the record usable without one.
 * Dates stay as text until asked for.
 */
#include "kit/api/records/sources.hpp"

#include "kit/api/decode.hpp"
#include "kit/api/log.hpp"
#include "kit/cli_records/session_show.hpp"
#include "kit/dates/iso_date.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

std::optional<QDateTime> SourceSummary::createdDate() const {
  // Absent text and text the parser rejects both end as none, so a bad date does not fail the
  // decoding of the record.
  if (!createdAt) return std::nullopt;
  return dates::ISODate::parse(*createdAt);
}

json::Decoded<SourceSummary> SourceSummary::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(SourceSummary{
      .id = r.required<QString>("id"),
      .kind = r.required<QString>("kind"),
      .scope = r.optional<QString>("scope"),
      .path = r.optional<QString>("path"),
      .project = r.optional<QString>("project"),
      .held = r.optional<bool>("held"),
      .createdAt = r.optional<QString>("created_at"),
  });
}

json::Decoded<SourcesPage> SourcesPage::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(SourcesPage{
      .sources = r.required<std::vector<SourceSummary>>("sources"),
      .nextCursor = r.optional<QString>("next_cursor"),
  });
}

json::Decoded<SourceProject> SourceProject::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(SourceProject{
      .project = r.required<QString>("project"),
      .sources = r.required<std::int64_t>("sources"),
  });
}

json::Decoded<SourceProjectsEnvelope> SourceProjectsEnvelope::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(SourceProjectsEnvelope{.projects = r.required<std::vector<SourceProject>>("projects")});
}

namespace {

std::optional<sessions::SessionRecord> agentSession(const QString& kind, const QString& body) {
  if (kind != u"agent_log") return std::nullopt;
  // The body is tried as it stands first, so the repair touches only text that has already failed.
  if (auto record = sessions::SessionRecord::fromText(body.toUtf8())) return std::move(*record);
  auto repaired = sessions::SessionRecord::fromText(sessions::SessionShow::repairEscapes(body).toUtf8());
  if (repaired) return std::move(*repaired);
  // The path logged comes from the second attempt, and the body itself is kept out of the log.
  qCWarning(lcApi, "an agent log's body did not decode as SessionRecord at %s",
            repaired.error().path.empty() ? "its top level" : repaired.error().path.c_str());
  return std::nullopt;
}

}  // namespace

json::Decoded<SourceDetail> SourceDetail::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  auto detail = r.finish(SourceDetail{
      .id = r.required<QString>("id"),
      .kind = r.required<QString>("kind"),
      .scope = r.optional<QString>("scope"),
      .project = r.optional<QString>("project"),
      .author = r.optional<QString>("author"),
      .originRef = r.optional<QString>("origin_ref"),
      .createdAt = r.optional<QString>("created_at"),
      .held = r.optional<bool>("held"),
      .sha256 = r.optional<QString>("sha256"),
      .body = r.required<QString>("body"),
  });
  // Runs only on a decoded record, since kind and body exist only then; the initializer above left
  // session empty.
  if (detail) detail->session = agentSession(detail->kind, detail->body);
  return detail;
}

// The replies these records come in.
template Result<SourcesPage> APIClient::decode<SourcesPage>(const QByteArray&);
template Result<SourceProjectsEnvelope> APIClient::decode<SourceProjectsEnvelope>(const QByteArray&);
template Result<SourceDetail> APIClient::decode<SourceDetail>(const QByteArray&);

}  // namespace velmora::kit::api
