/*
 * Checks which JSON texts decode as source records, and how an agent log's body becomes a session.
 * The decoding rules are tables of text and expected outcome, while the session tests build a
 * whole reply around a body and read the session from the decoded record.
 */
#include "kit/api/records/sources.hpp"

#include <gtest/gtest.h>

#include "kit/api/api_client.hpp"
#include "kit/api/testing/decode_json.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::api {
namespace {

using testing::decodesAsTabled;
using testing::decodeJson;

TEST(SourceRecords, DecodeByTheirTables) {
  // An unknown key such as "x" is ignored and null counts as absent for an optional field, but the
  // number 1 is no boolean.
  EXPECT_TRUE(decodesAsTabled<SourceSummary>({
      {R"({"id":"s","kind":"note","held":true,"created_at":"2024-05-01T10:00:00Z","x":1})", true},
      {R"({"id":"s","kind":"note","held":null,"project":null})", true},
      {R"({"id":"s"})", false},
      {R"({"id":"s","kind":"note","held":1})", false},
  }));
  // The cursor may be missing, the list may not, and one incomplete summary fails the whole page.
  EXPECT_TRUE(decodesAsTabled<SourcesPage>({
      {R"({"sources":[],"next_cursor":"c2"})", true},
      {R"({"sources":[]})", true},
      {R"({"next_cursor":"c2"})", false},
      {R"({"sources":[{"id":"s"}]})", false},
  }));
  EXPECT_TRUE(decodesAsTabled<SourceProject>({
      {R"({"project":"acme","sources":12})", true},
      {R"({"project":"acme"})", false},
      {R"({"project":"acme","sources":[]})", false},
      {R"({"project":"acme","sources":"12"})", false},
  }));
  EXPECT_TRUE(decodesAsTabled<SourceProjectsEnvelope>({{R"({"projects":[]})", true}, {R"({})", false}}));
  EXPECT_TRUE(decodesAsTabled<SourceDetail>({
      {R"({"id":"s","kind":"agent_log","body":"{}"})", true},
      {R"({"id":"s","kind":"agent_log"})", false},
      {R"({"id":"s","kind":"agent_log","body":{}})", false},
  }));
  EXPECT_EQ(decodeJson<SourceProject>(R"({"project":"acme","sources":12})")->sources, 12);
}

// The record as a reply carries it, so its session is decoded as the client decodes it.
SourceDetail detail(const char* kind, const QString& body) {
  // dump escapes the body's quotes and backslashes, so decoding the reply gives back the text
  // passed in.
  const nlohmann::json reply{{"id", "s"}, {"kind", kind}, {"body", body.toStdString()}};
  return *APIClient::decode<SourceDetail>(QByteArray::fromStdString(reply.dump()));
}

TEST(SourceRecords, SessionRecordOfAnAgentLog) {
  // auto copies the optional, which matters because sessionRecord refers into a temporary that
  // ends with this statement.
  const auto record = detail("agent_log", R"({"agent":"codex","turns":[{"text":"hi"}]})").sessionRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->agent, "codex");
  ASSERT_EQ(record->turns.size(), 1u);
  EXPECT_EQ(record->turns[0].text, "hi");
}

TEST(SourceRecords, SessionRecordRepairsStrayBackslashes) {
  // \U and \d are no JSON escapes, so the first reading fails and the repair runs.
  const QString body = QStringLiteral(R"({"repo":"C:\Users\dev","turns":[{"text":"line\nnext"}]})");
  const auto record = detail("agent_log", body).sessionRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->repo, QStringLiteral(R"(C:\Users\dev)"));
  EXPECT_EQ(record->turns[0].text, QStringLiteral("line\nnext"));  // a valid escape stays an escape
}

TEST(SourceRecords, SessionRecordIsNoneForOtherKindsOrNonJSON) {
  const QString valid = R"({"agent":"codex"})";
  // The kind must match exactly: case and a trailing space both count.
  for (const char* kind : {"Agent_Log", "agent_log ", "note", ""}) {
    EXPECT_EQ(detail(kind, valid).sessionRecord(), std::nullopt) << kind;
  }
  EXPECT_EQ(detail("agent_log", "plain words, not JSON").sessionRecord(), std::nullopt);
  EXPECT_EQ(detail("agent_log", R"({"agent":5})").sessionRecord(), std::nullopt);
  EXPECT_EQ(detail("agent_log", R"({"text":"\u12"})").sessionRecord(), std::nullopt);
}

TEST(SourceRecords, CreatedDate) {
  // Milliseconds survive the parsing; a date without a time gives none.
  EXPECT_EQ((SourceSummary{.id = "s", .kind = "k", .createdAt = "2024-05-01T10:00:00.250Z"}).createdDate(),
            QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 250), Qt::UTC));
  EXPECT_EQ((SourceSummary{.id = "s", .kind = "k", .createdAt = "2024-05-01"}).createdDate(), std::nullopt);
}

}  // namespace
}  // namespace velmora::kit::api
