/*
 * Runs the client's calls against a fake service with scripted replies, then checks both the
 * requests the service recorded and the values or errors the client returned. Routes are
 * registered before the call that needs them. The table tests build a new service and client for
 * each row, so the first recorded request belongs to that row. The tests of waiting pair the
 * service with a fake clock, whose list of sleeps shows how long and how often the client waited.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "support/error_printer.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_service.hpp"

namespace velmora::api {
namespace {

using std::chrono::seconds;
using testing::FakeClock;
using testing::FakeService;
using testing::Reply;

TEST(Search, SendsOnlyTheGivenParametersInOrder) {
  FakeService service;
  service.on("GET", "/v1/search", Reply::json(200, R"({"results":[]})"));
  Client client(service.url());
  ASSERT_TRUE(client.search("a b&c", std::nullopt, std::nullopt, false));
  // The limit is a present zero, not an absent one, so it must appear as "limit=0".
  ASSERT_TRUE(client.search("q", "web app", 0, true));
  const auto seen = service.requests();
  EXPECT_EQ(seen[0].target, "/v1/search?q=a%20b%26c");
  EXPECT_EQ(seen[1].target, "/v1/search?q=q&project=web%20app&limit=0&include_sessions=true");
}

TEST(Operations, PathsBodiesAndQueries) {
  FakeService service;
  // The route is written decoded, while the recorded target checked below keeps its escapes.
  // Together they show that the slash in the slug was escaped and still names the same page.
  service.on("GET", "/v1/pages/a/b c", Reply::json(200, R"({"slug":"a/b c"})"));
  service.on("POST", "/v1/notes", Reply::json(200, R"({"id":"n1"})"));
  service.on("GET", "/v1/sources", Reply::json(200, R"({"sources":[]})"));
  service.on("GET", "/v1/sources/projects", Reply::json(200, R"({"projects":[]})"));
  // The explicit length of 6 keeps the embedded NUL and the "z" after it. Built from the literal
  // alone, the string would end after 4 bytes and the test could not show that binary bodies
  // survive.
  service.on("GET", "/v1/export", Reply{200, std::string("PK\x03\x04\0z", 6), "application/zip"});
  Client client(service.url());

  ASSERT_TRUE(client.page("a/b c"));
  ASSERT_TRUE(client.note("hello", std::nullopt));
  ASSERT_TRUE(client.keyed_note("s", "T", "body", "proj"));
  ASSERT_TRUE(client.sources("import", "p", "c1", 5));
  ASSERT_TRUE(client.sources(std::nullopt, std::nullopt, std::nullopt, std::nullopt));
  ASSERT_TRUE(client.source_projects("agent_log"));
  EXPECT_EQ(client.export_archive("obsidian").value(), std::string("PK\x03\x04\0z", 6));

  // Indexes follow the order of the calls above. `sources` is called twice, with all filters and
  // with none, hence entries 3 and 4.
  const auto seen = service.requests();
  EXPECT_EQ(seen[0].target, "/v1/pages/a%2Fb%20c");
  EXPECT_EQ(seen[1].body, R"({"body":"hello"})");
  // nlohmann::json sorts object keys by default, so expected bodies list them alphabetically and
  // not in the order the client's code names them.
  EXPECT_EQ(seen[2].body, R"({"body":"body","project":"proj","slug":"s","title":"T"})");
  EXPECT_EQ(seen[3].target, "/v1/sources?kind=import&project=p&cursor=c1&limit=5");
  EXPECT_EQ(seen[4].target, "/v1/sources");
  EXPECT_EQ(seen[5].target, "/v1/sources/projects?kind=agent_log");
  EXPECT_EQ(seen[6].target, "/v1/export?format=obsidian");
}

TEST(McpTool, UnwrapsTheEnvelope) {
  // The rows cover the precedence of the failure checks: an error beats a result beside it, an
  // empty message stays empty instead of becoming "error", and a tool failure without content gets
  // the general text.
  const struct {
    std::string reply;
    std::optional<std::string> error;  // nullopt: success
  } cases[] = {
      {R"({"error":{"message":"bad tool"},"result":{"x":1}})", "bad tool"},
      {R"({"error":{"message":""}})", ""},
      {R"({"error":null})", "error"},
      {R"({"result":{"isError":true,"content":[]}})", "the tool failed"},
      {R"({"result":{"isError":true,"content":[{"type":"text","text":"no such page"}]}})", "no such page"},
      {R"({"result":{"content":[{"text":"ok"}]}})", std::nullopt},
  };
  for (const auto& c : cases) {
    FakeService service;
    service.on("POST", "/v1/pages/mcp", Reply::json(200, c.reply));
    Client client(service.url());
    auto result = client.mcp_tool("search", {{"q", "x"}});
    EXPECT_EQ(service.requests().at(0).body,
              R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"arguments":{"q":"x"},"name":"search"}})");
    if (c.error) {
      EXPECT_EQ(result.error(), CliError::other(*c.error)) << c.reply;
    } else {
      // Success hands back only the "result" member, without the envelope around it.
      EXPECT_EQ(result.value(), nlohmann::json::parse(c.reply)["result"]);
    }
  }
}

TEST(DeviceToken, SortsThePollAnswers) {
  // An access token wins over an "error" beside it, and even an empty one counts as a token.
  // Otherwise the error code picks the outcome: two codes mean keep polling, two have their own
  // message, and the 400 with an unknown code is reported as a refusal. The 500 row instead
  // carries the service's own text.
  const struct {
    int status;
    std::string body;
    std::string expect;  // "token:<t>", "pending", "slow_down" or an error's debug form
  } cases[] = {
      {400, R"({"error":"authorization_pending"})", "pending"},
      {400, R"({"error":"slow_down"})", "slow_down"},
      {200, R"({"access_token":"t1","error":"slow_down"})", "token:t1"},
      {200, R"({"access_token":""})", "token:"},
      {400, R"({"error":"expired_token"})", R"(Other("the device code expired before it was approved"))"},
      {400, R"({"error":"access_denied"})", R"(Other("the authorization was denied"))"},
      {400, R"({"error":"invalid_grant"})", R"(Api("the server refused the token poll: invalid_grant"))"},
      {200, R"({})", R"(Api("the server refused the token poll: "))"},
      {500, R"({"error":"down"})", R"(Api("down"))"},
      {200, "nope", "not json"},
  };
  for (const auto& c : cases) {
    FakeService service;
    service.on("POST", "/v1/device-auth/token", Reply::json(c.status, c.body));
    Client client(service.url());
    auto poll = client.device_token("dc 1");
    std::string got;
    if (!poll) {
      // The rest of this message is the JSON parser's wording, so only the prefix is compared and
      // the case is reduced to "not json".
      got = poll.error().message().starts_with("the token response was not JSON: ") ? "not json" : poll.error().debug();
    } else if (auto* t = std::get_if<TokenPoll::Token>(&poll->state)) {
      got = "token:" + t->access_token;
    } else {
      // Whatever is neither a token nor pending is reported as "slow_down".
      got = std::holds_alternative<TokenPoll::Pending>(poll->state) ? "pending" : "slow_down";
    }
    EXPECT_EQ(got, c.expect) << c.body;
    const auto request = service.requests().at(0);
    // The body is form-encoded, so the space in "dc 1" becomes "+", unlike the "%20" used in paths
    // and queries.
    EXPECT_EQ(request.body,
              "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=dc+1&client_id=velmora-cli");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
  }
}

// `ask` against a scripted poll endpoint, on a fake clock.
struct AskRun {
  FakeService service;
  FakeClock fake;
  // Counts calls of the callback given to `ask`. It fires once when a wait begins, not once per
  // poll.
  int notices = 0;

  // The first ask gets `pending` and the next gets the answer "42". Seeing "42" therefore proves
  // that the client left the wait and asked again.
  Result<nlohmann::json> run(const std::string& pending, std::vector<Reply> polls, const char* token = nullptr) {
    service.on("POST", "/v1/ask", std::vector<Reply>{Reply::json(200, pending), Reply::json(200, R"({"answer":"42"})")});
    service.on("GET", "/v1/model-jobs/abc", std::move(polls));
    Client client(service.url(), Settings{seconds(5), fake.clock(), [] { return std::uint64_t{0}; }});
    if (token) client.set_token(token);
    return client.ask("why?", "p", "2024", [this] { ++notices; });
  }
};

TEST(Ask, AnAnswerThatIsReadyNeedsNoWait) {
  AskRun r;
  r.service.on("POST", "/v1/ask", Reply::json(200, R"({"answer":"now","status":"done"})"));
  Client client(r.service.url(), Settings{seconds(5), r.fake.clock(), {}});
  EXPECT_EQ(client.ask("q", std::nullopt, std::nullopt, [&] { ++r.notices; }).value()["answer"], "now");
  EXPECT_EQ(r.notices, 0);
  // Absent options leave their keys out of the body altogether; they are not sent as null.
  EXPECT_EQ(r.service.requests().at(0).body, R"({"question":"q"})");
}

TEST(Ask, WaitsWhileQueuedThenAsksAgain) {
  AskRun r;
  // The client sleeps before each poll, so three polls make three sleeps of 3 seconds. "queued"
  // and "claimed" both keep it waiting. "done" ends the wait, but the answer itself comes from
  // sending the same question a second time.
  auto result = r.run(R"({"status":"pending","poll":"/v1/model-jobs/abc","retry_after":3})",
                      {Reply::json(200, R"({"status":"queued"})"), Reply::json(200, R"({"status":"claimed"})"),
                       Reply::json(200, R"({"status":"done"})")});
  EXPECT_EQ(result.value()["answer"], "42");
  EXPECT_EQ(r.notices, 1);
  EXPECT_EQ(r.fake.sleeps, (std::vector<std::chrono::nanoseconds>{seconds(3), seconds(3), seconds(3)}));
  const auto asks = r.service.requests("POST", "/v1/ask");
  ASSERT_EQ(asks.size(), 2u);
  EXPECT_EQ(asks[0].body, R"({"as_of":"2024","project":"p","question":"why?"})");
  EXPECT_EQ(asks[1].body, asks[0].body);
}

TEST(Ask, PollIntervalComesFromRetryAfter) {
  // Whole numbers are clamped to 1 to 30 seconds, so 0 becomes 1 and 45 becomes 30. A fraction, a
  // negative number or a string is not used, and the interval falls back to 2 seconds.
  const struct {
    const char* retry_after;
    seconds interval;
  } cases[] = {{"0", seconds(1)}, {"45", seconds(30)}, {"2.5", seconds(2)}, {"-3", seconds(2)}, {"\"5\"", seconds(2)}};
  for (const auto& c : cases) {
    AskRun r;
    const std::string pending =
        std::string(R"({"status":"pending","poll":"/v1/model-jobs/abc","retry_after":)") + c.retry_after + "}";
    // The 404 ends the wait at the first poll, leaving exactly one sleep to compare.
    ASSERT_TRUE(r.run(pending, {Reply::json(404, "")}));
    EXPECT_EQ(r.fake.sleeps, std::vector<std::chrono::nanoseconds>{c.interval}) << c.retry_after;
  }
}

TEST(Ask, AnyOtherPollAnswerEndsTheWait) {
  for (const Reply& poll : {Reply::json(200, R"({"status":"failed"})"), Reply::json(200, "not json"),
                            Reply::json(404, R"({"error":"no such job"})"), Reply::json(200, "{}")}) {
    AskRun r;
    // The second scripted reply is a trap: a client that polled again would see "queued". The
    // single GET counted below shows that the first answer was enough.
    auto result = r.run(R"({"status":"pending","poll":"/v1/model-jobs/abc"})", {poll, Reply::json(200, R"({"status":"queued"})")});
    ASSERT_TRUE(result) << poll.body << " " << result.error().debug();
    EXPECT_EQ((*result)["answer"], "42") << poll.body;
    EXPECT_EQ(r.service.requests("GET", "/v1/model-jobs/abc").size(), 1u);
  }
}

TEST(Ask, PendingAgainIsReturnedAsItCame) {
  AskRun r;
  const std::string pending = R"({"poll":"/v1/model-jobs/abc","status":"pending"})";
  // Both asks get this same pending reply. The client waits only once, so the second one is
  // returned as a value instead of starting another wait.
  r.service.on("POST", "/v1/ask", Reply::json(200, pending));
  r.service.on("GET", "/v1/model-jobs/abc", Reply::json(200, R"({"status":"done"})"));
  Client client(r.service.url(), Settings{seconds(5), r.fake.clock(), {}});
  // The callback is null although a wait does take place, so `ask` has to accept an empty one.
  EXPECT_EQ(client.ask("q", std::nullopt, std::nullopt, nullptr).value(), nlohmann::json::parse(pending));
  EXPECT_EQ(r.service.requests("POST", "/v1/ask").size(), 2u);
}

TEST(Ask, BadPollPathFailsAfterTheNotice) {
  // The path must lie under "/v1/model-jobs/" and name a job: the rows give another path, no path,
  // and the prefix without a job.
  for (const char* reply : {R"({"status":"pending","poll":"/v1/other/abcdefgh"})", R"({"status":"pending"})",
                            R"({"status":"pending","poll":"/v1/model-jobs"})"}) {
    AskRun r;
    auto result = r.run(reply, {});
    EXPECT_EQ(result.error(), CliError::api("the server named no job to wait for")) << reply;
    // The notice comes before the path is checked, so it has fired even though no sleep or poll
    // follows.
    EXPECT_EQ(r.notices, 1);
    EXPECT_TRUE(r.fake.sleeps.empty());
  }
}

TEST(Ask, UnauthorizedPollMeansNotLoggedIn) {
  AskRun r;
  // Unlike a 404, a 401 does not lead to a second ask: it surfaces as an error, even with a token
  // set.
  auto result = r.run(R"({"status":"pending","poll":"/v1/model-jobs/abc"})", {Reply::json(401, "")}, "tok");
  EXPECT_EQ(result.error(), CliError::not_logged_in("not logged in — run `velmora login`"));
}

TEST(Ask, GivesUpAfterFiveMinutes) {
  AskRun r;
  // The one "queued" reply answers every poll, so only the time limit can end this wait.
  auto result = r.run(R"({"status":"pending","poll":"/v1/model-jobs/abc","retry_after":30})",
                      {Reply::json(200, R"({"status":"queued"})")});
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().message().starts_with("your runner did not answer in time — ")) << result.error().message();
  // Polls at 30, 60, …, 300 and one more at 330 s: the check runs before each sleep.
  EXPECT_EQ(r.fake.sleeps.size(), 11u);
  // Giving up returns the error without sending the question again.
  EXPECT_EQ(r.service.requests("POST", "/v1/ask").size(), 1u);
}

}  // namespace
}  // namespace velmora::api
