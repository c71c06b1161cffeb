#include "kit/api/records/sources.hpp"

#include "kit/dates/iso_date.hpp"
#include "kit/json/read.hpp"
#include "kit/sessions/session_show.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

std::optional<QDateTime> SourceSummary::createdDate() const {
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

std::optional<sessions::SessionRecord> SourceDetail::sessionRecord() const {
  if (kind != u"agent_log") return std::nullopt;
  if (auto record = sessions::SessionRecord::decode(body.toUtf8())) return record;
  return sessions::SessionRecord::decode(sessions::SessionShow::repairEscapes(body).toUtf8());
}

json::Decoded<SourceDetail> SourceDetail::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(SourceDetail{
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
}

}  // namespace velmora::kit::api
