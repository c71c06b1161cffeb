/*
 * Plain value types for sources as the API returns them: a cursor-paged list of summaries, a list
 * of counts per project, and one full record with its body. Optional members keep an absent value
 * apart from an empty or false one. Every type names itself in wireName and is built from JSON by
 * a static fromJson.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/cli_records/session_record.hpp"
#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

struct SourceSummary {
  QString id;
  QString kind;
  std::optional<QString> scope;
  std::optional<QString> path;
  std::optional<QString> project;
  std::optional<bool> held;
  // Kept as the received text; createdDate parses it on each call.
  std::optional<QString> createdAt;

  std::optional<QDateTime> createdDate() const;

  static constexpr const char* wireName = "SourceSummary";
  static json::Decoded<SourceSummary> fromJson(const nlohmann::json& value);
  friend bool operator==(const SourceSummary&, const SourceSummary&) = default;
};

struct SourcesPage {
  std::vector<SourceSummary> sources;
  // None when the reply carries no cursor, which still decodes as a valid page.
  std::optional<QString> nextCursor;

  static constexpr const char* wireName = "SourcesPage";
  static json::Decoded<SourcesPage> fromJson(const nlohmann::json& value);
  friend bool operator==(const SourcesPage&, const SourcesPage&) = default;
};

struct SourceProject {
  QString project;
  std::int64_t sources = 0;  // a count

  // The project name serves as the identity; the reference lives only as long as this record.
  const QString& id() const { return project; }

  static constexpr const char* wireName = "SourceProject";
  static json::Decoded<SourceProject> fromJson(const nlohmann::json& value);
  friend bool operator==(const SourceProject&, const SourceProject&) = default;
};

struct SourceProjectsEnvelope {
  std::vector<SourceProject> projects;

  static constexpr const char* wireName = "SourceProjectsEnvelope";
  static json::Decoded<SourceProjectsEnvelope> fromJson(const nlohmann::json& value);
};

struct SourceDetail {
  QString id;
  QString kind;
  std::optional<QString> scope;
  std::optional<QString> project;
  std::optional<QString> author;
  std::optional<QString> originRef;
  std::optional<QString> createdAt;
  std::optional<bool> held;
  std::optional<QString> sha256;
  QString body;

  // The agent session an "agent_log" body holds, decoded once with the record (stray
  // backslashes repaired when the first reading fails); none for other kinds or when the
  // body is not a session.
  std::optional<sessions::SessionRecord> session;
  // Returns a reference into this record, so copy the result when the record is a temporary.
  const std::optional<sessions::SessionRecord>& sessionRecord() const { return session; }

  static constexpr const char* wireName = "SourceDetail";
  static json::Decoded<SourceDetail> fromJson(const nlohmann::json& value);
  // The comparison includes the decoded session, not only the fields read from the wire.
  friend bool operator==(const SourceDetail&, const SourceDetail&) = default;
};

}  // namespace velmora::kit::api
