/*
 * Runs forward against a fake upstream that returns a preset outcome and logs the targets it was
 * asked for, so the tests can check both the reply and the number and form of upstream calls.
 */
#include "view/forward.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace velmora::view {
namespace {

// Answers every fetch with one canned outcome and records what was asked.
struct FakeUpstream final : Upstream {
  Result<api::Reply> outcome = api::Reply{200, "{}"};
  // Mutable because fetch is const yet has to record its calls.
  mutable std::vector<std::string> asked;

  Result<api::Reply> fetch(std::string_view path_and_query) const override {
    asked.emplace_back(path_and_query);
    return outcome;
  }
};

TEST(ViewForward, SendsTheRawPathAndQueryOnceAndPassesTheAnswerOn) {
  FakeUpstream upstream;
  // An error status with a body that is not JSON shows that forward alters neither.
  upstream.outcome = api::Reply{404, "not json at all"};
  const Reply reply = forward(upstream, "/v1/graph", "project=a%20b&limit=5");
  EXPECT_EQ(upstream.asked, std::vector<std::string>{"/v1/graph?project=a%20b&limit=5"});
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.content_type, "application/json; charset=utf-8");
  EXPECT_EQ(reply.body, "not json at all");
  EXPECT_EQ(reply.location, std::nullopt);

  forward(upstream, "/v1/workspaces/me", "");
  // An empty query must add no "?".
  EXPECT_EQ(upstream.asked.back(), "/v1/workspaces/me");
}

TEST(ViewForward, RefusedRequestsNeverGoUpstream) {
  FakeUpstream upstream;
  const Reply reply = forward(upstream, "/v1/notes", "");
  EXPECT_EQ(reply.status, 404);
  // The plain text type tells a local refusal from an upstream 404, which would be labelled JSON.
  EXPECT_EQ(reply.content_type, "text/plain; charset=utf-8");
  EXPECT_EQ(reply.body, "not found");
  // The same path passes with other parameters in the test above, so the query decides here.
  forward(upstream, "/v1/graph", "since=1");
  EXPECT_TRUE(upstream.asked.empty());
}

TEST(ViewForward, SignedOutAndUnreachableAnswers) {
  FakeUpstream upstream;
  upstream.outcome = api::Reply{401, R"({"error":"bad token"})"};
  Reply reply = forward(upstream, "/v1/workspaces/me", "");
  EXPECT_EQ(reply.status, 401);
  // The upstream's own error text is replaced by the fixed message.
  EXPECT_EQ(reply.body, R"({"error":"not signed in: run `velmora login`"})");

  upstream.outcome = std::unexpected(CliError::api("could not reach the API: refused"));
  reply = forward(upstream, "/v1/workspaces/me", "");
  EXPECT_EQ(reply.status, 502);
  EXPECT_EQ(reply.content_type, "application/json; charset=utf-8");
  EXPECT_EQ(reply.body, R"({"error":"could not reach the API: refused"})");
  EXPECT_EQ(upstream.asked.size(), 2u) << "no retry";
}

}  // namespace
}  // namespace velmora::view
