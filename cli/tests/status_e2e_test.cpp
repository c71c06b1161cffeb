// `velmora status` of the built binary against the fake service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace velmora::testing {
namespace {

constexpr char kHealthyQueue[] = R"({"counts":{"failed":0},"model":{"connected":true},"jobs":[]})";
constexpr char kDreaming[] = R"({"enabled":false})";

struct StatusE2E : ::testing::Test {
  FakeService service;
  TempDir home;

  RunResult velmora(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    std::vector<std::string> argv = {"--api-url", service.url()};
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    options.env = {{"HOME", home.path}, {"VELMORA_TOKEN", "tok-default"}, {"VELMORA_NO_KEYCHAIN", "1"}};
    options.env.merge(env);
    return run_velmora(argv, options);
  }

  void serve(const std::string& queue, int apps_status = 200) {
    service.on("GET", "/v1/coding-agents/queue", Reply::json(200, queue));
    service.on("GET", "/v1/dreaming", Reply::json(200, kDreaming));
    service.on("GET", "/v1/apps", Reply::json(apps_status, apps_status == 200 ? R"({"apps":[]})" : "{}"));
  }
};

TEST_F(StatusE2E, HealthyExitsZeroEvenWhenOnlyTheOwnerMayListApps) {
  serve(kHealthyQueue, 403);
  const RunResult run = velmora({"status"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Brain status for the default workspace: healthy\n"
            "Queue\n"
            "  Jobs          no jobs yet\n"
            "  Model         connected\n"
            "  Budget        0 of 0 tokens today · 0 of 0 this month\n"
            "  Sources        0 pending, 0 compiled ·  0 pending, 0 compiled ·  0 pending, 0 compiled\n"
            "  Newest error  none\n"
            "Dreaming\n"
            "  State         off, rules off · model  (not connected) · last run never\n"
            "  Aliases       0 alias suggestions waiting for an owner\n"
            "Apps\n"
            "  apps: owner only\n");
  const auto seen = service.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].target, "/v1/coding-agents/queue?limit=100");
  EXPECT_EQ(seen[1].path, "/v1/dreaming");
  EXPECT_EQ(seen[2].path, "/v1/apps");
  EXPECT_EQ(seen[2].header("Authorization"), "Bearer tok-default");

  const RunResult json = velmora({"--json", "status"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out,
            R"({"apps":null,"dreaming":{"enabled":false},"healthy":true,"problems":[],"queue":{"counts":{"failed":0},)"
            R"("model":{"connected":true},"newest_error":null},"workspace":null})"
            "\n");
}

TEST_F(StatusE2E, TwoProblemsExitTwoAfterTheReportInTableOrder) {
  serve(R"({"budget":{"paused":true}})");
  const RunResult run = velmora({"status", "--workspace", "acme"}, {{"VELMORA_TOKEN_ACME", "tok-acme"}});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(run.out.starts_with(
      "Brain status for workspace acme: needs attention (no model connected; compiles paused)\nQueue\n"))
      << run.out;
  EXPECT_TRUE(run.out.ends_with("Apps\n  none connected\n")) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(service.requests().at(0).header("Authorization"), "Bearer tok-acme");

  const RunResult json = velmora({"--json", "status", "--workspace", "acme"}, {{"VELMORA_TOKEN_ACME", "tok-acme"}});
  EXPECT_EQ(json.status, 2);
  const auto report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["problems"], nlohmann::json::parse(R"([{"code":"no_model","text":"no model connected"},)"
                                                       R"({"code":"paused","text":"compiles paused"}])"));
  EXPECT_EQ(report["healthy"], false);
  EXPECT_EQ(report["workspace"], "acme");
  EXPECT_EQ(report["apps"], nlohmann::json::array());
}

TEST_F(StatusE2E, TheSourceIdIsSentEncodedInTheQuery) {
  serve(kHealthyQueue);
  const RunResult run = velmora({"status", "--source", "src/1 a:b"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(service.requests().at(0).target, "/v1/coding-agents/queue?limit=100&source=src%2F1%20a%3Ab");
}

TEST_F(StatusE2E, FailuresExitOneWithNothingPrinted) {
  service.on("GET", "/v1/coding-agents/queue", Reply::json(401, R"({"error":"token expired"})"));
  const RunResult refused = velmora({"status"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "error: token expired — run `velmora login`\n");
  EXPECT_EQ(service.requests().size(), 1u);

  const RunResult no_token = velmora({"status", "--workspace", "beta"});
  EXPECT_EQ(no_token.status, 1);
  EXPECT_EQ(no_token.err,
            "error: no token for workspace beta — set VELMORA_TOKEN_BETA or choose it in Velmora for Mac\n");

  serve(kHealthyQueue);
  service.on("GET", "/v1/dreaming", Reply::json(500, R"({"error":"down"})"));
  const RunResult down = velmora({"status"});
  EXPECT_EQ(down.status, 1);
  EXPECT_EQ(down.out, "");
  EXPECT_EQ(down.err, "error: down\n");
}

}  // namespace
}  // namespace velmora::testing
