// `velmora eval search` of the built binary against the fake service.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace velmora::testing {
namespace {

// Builds the body of a search answer with one hit per slug, in the order given, so a slug's
// position in the list is its rank. A hit carries its slug only in the `slug` parameter of its
// URL, while the reports expected below show the bare slug. An empty list gives an empty `results`
// array, not a missing one.
std::string results(std::initializer_list<const char*> slugs, const char* workspace = "acme") {
  nlohmann::json list = nlohmann::json::array();
  for (const char* slug : slugs) list.push_back({{"url", std::string("https://w/page?slug=") + slug}});
  return nlohmann::json{{"results", list}, {"workspace", workspace}}.dump();
}

// GoogleTest builds a new fixture for each test, so the recorded requests, the registered answers
// and the home folder start afresh every time.
struct EvalE2E : ::testing::Test {
  FakeService service;
  TempDir home;

  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the binary reads it. Binary mode keeps carriage returns and the byte order mark as
  // written. A second call in one test overwrites the first file.
  std::string question_set(const std::string& bytes) {
    const std::string path = home.path + "/questions.jsonl";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  RunResult velmora(std::vector<std::string> args, bool json = false) {
    std::vector<std::string> argv = {"--api-url", service.url()};
    if (json) argv.push_back("--json");
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    // Only acme has a token here; the last test relies on beta having none.
    options.env = {{"HOME", home.path}, {"VELMORA_TOKEN_ACME", "tok-acme"}, {"VELMORA_NO_KEYCHAIN", "1"}};
    return run_velmora(argv, options);
  }

  // Ranks 1, 2, none (no results at all) and 1, the third on line 4 after a blank line.
  std::string four_questions() {
    // The answer is chosen by question text, so the ranks hold whatever order the questions come
    // in. Each request must carry `q`, because the result of `find` is dereferenced unchecked.
    service.on("GET", "/v1/search", [](const Recorded& r) {
      const std::string q = r.params.find("q")->second;
      if (q == "where is billing") return Reply::json(200, results({"billing", "x"}));
      // The expected slug comes twice; its first place, 2, is the one that counts, for a
      // reciprocal rank of 1/2.
      if (q == "who owns auth") return Reply::json(200, results({"x", "auth", "auth"}));
      if (q == "how to deploy") return Reply::json(200, results({}));
      return Reply::json(200, results({"about"}));
    });
    return question_set(
        "{\"q\":\"where is billing\",\"expect\":[\"billing\"]}\n"
        "{\"q\":\"who owns auth\",\"expect\":[\"auth\"]}\n"
        "\n"
        "{\"q\":\"how to deploy\",\"expect\":[\"deploy-guide\"],\"note\":\"typo\"}\n"
        "{\"q\":\"what is velmora\",\"expect\":[\"about\"]}\n");
  }
};

TEST_F(EvalE2E, ScoresByHandComputedMetricsInText) {
  const std::string file = four_questions();
  const RunResult run = velmora({"eval", "search", file, "--workspace", "acme", "--delay-ms", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  // With ranks 1, 2, none and 1, two questions hit at 1 and three within 5. The MRR is (1 + 1/2 +
  // 0 + 1) / 4 = 0.625, a question without a hit adding 0.
  EXPECT_EQ(run.out,
            "Search eval: 4 questions, top 5, workspace acme\n"
            "hit@1   2/4 (50.0%)\n"
            "hit@5   3/4 (75.0%)\n"
            "MRR     0.625\n"
            "\n"
            "Misses (1):\n"
            "  line 4 (typo): how to deploy\n"
            "    expected: deploy-guide\n"
            "    top:      no results\n"
            "\n"
            "Zero results (1):\n"
            "  line 4: how to deploy\n");
  const auto seen = service.requests("GET", "/v1/search");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].target, "/v1/search?q=where%20is%20billing&limit=5");
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok-acme");
}

TEST_F(EvalE2E, ScoresByHandComputedMetricsInJson) {
  const std::string file = four_questions();
  const RunResult run = velmora({"eval", "search", file, "--workspace", "acme", "--delay-ms", "0"}, true);
  ASSERT_EQ(run.status, 0) << run.err;
  // The question without results is both a miss and a zero result, so the same record is expected
  // in both lists. Its keys are in alphabetical order.
  const std::string miss = R"({"expect":["deploy-guide"],"line":4,"note":"typo","q":"how to deploy","top":[]})";
  EXPECT_EQ(run.out, R"({"hit_at_1":{"hits":2,"rate":0.5},"hit_at_k":{"hits":3,"rate":0.75},"k":5,"misses":[)" + miss +
                         R"(],"mrr":0.625,"questions":4,"workspace":"acme","zero_results":[)" + miss + "]}\n");
}

TEST_F(EvalE2E, KOutsideOneToTwentyFiveIsRefusedBeforeTheFileIsRead) {
  for (const char* k : {"0", "26"}) {
    // This file is never created, so an error about --k rather than the file shows which check
    // comes first.
    const RunResult run = velmora({"eval", "search", home.path + "/missing.jsonl", "--k", k});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("error: --k must be between 1 and 25, got ") + k + "\n");
    EXPECT_EQ(run.out, "");
  }
  // The upper bound itself is accepted and sent on as `limit`; the question's line has no line
  // feed at its end.
  service.on("GET", "/v1/search", Reply::json(200, results({"a"})));
  const RunResult ok = velmora({"eval", "search", question_set("{\"q\":\"a\",\"expect\":[\"a\"]}"), "--k", "25",
                                "--workspace", "acme"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(service.requests("GET", "/v1/search").at(0).params.find("limit")->second, "25");
}

TEST_F(EvalE2E, ByteOrderMarkCarriageReturnsAndBlankLinesReadNormally) {
  service.on("GET", "/v1/search", Reply::json(200, results({"a"})));
  const std::string file =
      question_set("\xEF\xBB\xBF{\"q\":\"a\",\"expect\":[\"a\"]}\r\n\r\n{\"q\":\"b\",\"expect\":[\"zz\"]}\r\n");
  const RunResult run = velmora({"eval", "search", file, "--workspace", "acme", "--delay-ms", "0"}, true);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["questions"], 2);
  EXPECT_EQ(report["misses"][0]["line"], 3);
  EXPECT_EQ(report["misses"][0]["top"], nlohmann::json({"a"}));
}

TEST_F(EvalE2E, ABadLineEndsTheRunBeforeAnyRequest) {
  // The faulty line follows a valid question, so an empty request list shows that the whole file
  // is checked before the first search.
  const std::string file = question_set("{\"q\":\"a\",\"expect\":[\"a\"]}\n\n{\"q\":\"b\",\"expect\":\"b\"}\n");
  const RunResult run = velmora({"eval", "search", file, "--workspace", "acme"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "error: " + file + ":3: \"expect\" must be a non-empty list of page slugs\n");
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(EvalE2E, ATokenAnsweringForAnotherWorkspaceStopsTheRun) {
  service.on("GET", "/v1/search", Reply::json(200, results({"a"}, "beta")));
  const RunResult run =
      velmora({"eval", "search", question_set("{\"q\":\"a\",\"expect\":[\"a\"]}\n"), "--workspace", "acme"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "error: the token for workspace acme answers for workspace beta — check VELMORA_TOKEN_ACME\n");
  EXPECT_EQ(run.out, "");
}

TEST_F(EvalE2E, TheDelayComesBeforeEveryQuestionButTheFirst) {
  service.on("GET", "/v1/search", Reply::json(200, results({"a"})));
  const std::string file = question_set(
      "{\"q\":\"a\",\"expect\":[\"a\"]}\n{\"q\":\"b\",\"expect\":[\"a\"]}\n{\"q\":\"c\",\"expect\":[\"a\"]}\n");
  const auto start = std::chrono::steady_clock::now();
  const RunResult run = velmora({"eval", "search", file, "--workspace", "acme", "--delay-ms", "300"});
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.status, 0) << run.err;
  // Three questions have two gaps of 300 ms, so at least 600 ms. Only a lower bound is checked, as
  // starting the process and searching add time of their own.
  EXPECT_GE(elapsed, std::chrono::milliseconds(600));
  EXPECT_EQ(service.requests("GET", "/v1/search").size(), 3u);
}

TEST_F(EvalE2E, FailuresOfTheSearchAndItsAnswer) {
  const std::string file = question_set("\n{\"q\":\"a\",\"expect\":[\"a\"]}\n");
  service.on("GET", "/v1/search", Reply::json(500, R"({"error":"boom"})"));
  const RunResult failed = velmora({"eval", "search", file, "--workspace", "acme"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "error: line 2: boom\n");

  // This answer must take over from the 500 registered above. Its workspace matches, so the
  // missing list is the only thing left to report.
  service.on("GET", "/v1/search", Reply::json(200, R"({"workspace":"acme"})"));
  const RunResult no_list = velmora({"eval", "search", file, "--workspace", "acme"});
  EXPECT_EQ(no_list.status, 1);
  EXPECT_EQ(no_list.err, "error: the search answer had no results list\n");

  const RunResult no_token = velmora({"eval", "search", file, "--workspace", "beta"});
  // A missing token exits with 2, unlike the failures above, which exit with 1.
  EXPECT_EQ(no_token.status, 2);
  EXPECT_EQ(no_token.err,
            "error: no token for workspace beta — set VELMORA_TOKEN_BETA or choose it in Velmora for Mac\n");
}

}  // namespace
}  // namespace velmora::testing
