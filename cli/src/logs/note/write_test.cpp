/*
 * Sends notes through a real client to a fake service and checks both the stored outcome and the
 * request that arrived. The fixture supplies a record and a ready-made plan, so planning itself
 * plays no part here.
 */
#include "logs/note/write.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "logs/record/record.hpp"
#include "support/fake_service.hpp"

namespace velmora::logs::note {
namespace {

using testing::Reply;

class NoteWrite : public ::testing::Test {
 protected:
  testing::FakeService service;
  api::Client client{service.url()};
  SessionRecord record = SessionRecord::make(kCodexAgent);
  // The slug, title and project are fixed by hand, and a test that changes the record does not
  // change them.
  Planned planned{"agent-log-codex-s1", "app \u00b7 Codex", "app", Pending{}};

  void SetUp() override {
    client.set_token("tok");
    record.session_id = "s1";
    record.repo = "/w/app";
    record.turns.push_back(Turn::make(Role::User, "", "hello"));
  }
};

TEST_F(NoteWrite, SendsTheKeyedNoteAndReadsTheAnswer) {
  // The last two answers have members of the wrong type: the string "true" does not mean
  // unchanged, and a numeric id or a null url is read as empty.
  const std::pair<std::string, NoteOutcome> cases[] = {
      {R"({"id":"n1","url":"https://b/n1","unchanged":false})", Written{"n1", "https://b/n1"}},
      {R"({"id":"n1","url":"https://b/n1","unchanged":true})", Unchanged{"n1", "https://b/n1"}},
      {R"({"unchanged":"true"})", Written{"", ""}},
      {R"({"id":7,"url":null})", Written{"", ""}},
  };
  for (const auto& [answer, outcome] : cases) {
    service.on("POST", "/v1/notes", Reply::json(200, answer));
    // Reset so that an outcome left by the case before cannot satisfy the check.
    planned.outcome = Pending{};
    write(client, record, planned, "src 1");
    EXPECT_EQ(planned.outcome, outcome) << answer;
  }
  // The cases differ only in the reply, so looking at the last request is enough.
  const auto sent = service.requests("POST", "/v1/notes").back();
  EXPECT_EQ(sent.header("Authorization"), "Bearer tok");
  const auto body = nlohmann::json::parse(sent.body);
  EXPECT_EQ(body["slug"], "agent-log-codex-s1");
  EXPECT_EQ(body["title"], "app \u00b7 Codex");
  EXPECT_EQ(body["project"], "app");
  EXPECT_NE(body["body"].get<std::string>().find("- Source: src 1 (agent_log)\n"), std::string::npos);
  // The source id is percent-encoded inside the link, while the list line above keeps its space.
  EXPECT_NE(body["body"].get<std::string>().find("source=src%201)"), std::string::npos);
}

TEST_F(NoteWrite, FailuresAreKeptNotThrown) {
  service.on("POST", "/v1/notes", Reply::json(409, R"({"error":"slug belongs to a page"})"));
  write(client, record, planned, std::nullopt);
  // The message is the error text from the service's reply.
  EXPECT_EQ(planned.outcome, NoteOutcome(Failed{"slug belongs to a page"}));

  // A body the redaction library refuses is never sent.
  const auto before = service.requests().size();
  // The path is over two million bytes long, which makes the redaction step fail.
  record.repo = "/w/" + std::string(2 << 20, 'a');
  write(client, record, planned, std::nullopt);
  ASSERT_TRUE(std::holds_alternative<Failed>(planned.outcome));
  // The count covers requests to every route, so it shows that nothing at all was sent.
  EXPECT_EQ(service.requests().size(), before);
}

}  // namespace
}  // namespace velmora::logs::note
