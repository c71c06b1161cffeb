// How the built binary reports a service that fails, refuses or cannot be reached.
#include <gtest/gtest.h>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"

namespace velmora::testing {
namespace {

RunResult velmora(const std::string& api_url, std::vector<std::string> args, std::map<std::string, std::string> env) {
  std::vector<std::string> argv = {"--api-url", api_url};
  argv.insert(argv.end(), args.begin(), args.end());
  env.emplace("HOME", "/nonexistent");
  return run_velmora(argv, RunOptions{std::move(env)});
}

const std::map<std::string, std::string> kTokenEnvironment = {{"VELMORA_TOKEN", "t"}, {"VELMORA_NO_KEYCHAIN", "1"}};

TEST(ServiceErrorsE2E, EachFailureIsOneClearLine) {
  FakeService service;
  service.on("GET", "/v1/pages/html", Reply{200, "<html>", "text/html"});
  service.on("GET", "/v1/pages/huge", Reply{200, std::string(10 * 1024 * 1024 + 1, 'x'), "application/json"});
  service.on("GET", "/v1/pages/expired", Reply::json(401, R"({"error":"token expired"})"));
  service.on("GET", "/v1/pages/bare401", Reply::json(401, ""));
  service.on("GET", "/v1/pages/gone", Reply::json(404, R"({"error":"no page \u001b[31mgone"})"));
  service.on("GET", "/v1/pages/deep", Reply::json(200, std::string(200000, '[') + std::string(200000, ']')));
  const std::string closed = "http://127.0.0.1:" + std::to_string(closed_port());

  const struct {
    std::string api;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int status;
    std::string starts;  // what the error line begins with
  } cases[] = {
      {closed, {"page", "x"}, kTokenEnvironment, 1, "error: could not reach the API: "},
      {service.url(), {"page", "html"}, kTokenEnvironment, 1, "error: the server's response was not JSON: "},
      {service.url(), {"page", "huge"}, kTokenEnvironment, 1, "error: could not reach the API: the response body is larger"},
      {service.url(), {"page", "expired"}, kTokenEnvironment, 1, "error: token expired — run `velmora login`\n"},
      {service.url(), {"page", "bare401"}, kTokenEnvironment, 1, "error: the API answered HTTP 401\n"},
      {service.url(), {"page", "gone"}, kTokenEnvironment, 1, "error: no page \xEF\xBF\xBD[31mgone\n"},
      {service.url(), {"--json", "page", "deep"}, kTokenEnvironment, 1, "{\"error\":\"the server's response was not JSON: "},
      {service.url(), {"page", "x"}, {{"VELMORA_NO_KEYCHAIN", "1"}}, 2, "error: not logged in — no default token"},
      {service.url(), {"--json", "page", "x"}, {{"VELMORA_NO_KEYCHAIN", "1"}}, 2, "{\"error\":\"not logged in"},
      {"http://brain.example", {"page", "x"}, kTokenEnvironment, 1, "error: refusing to send the sign-in token to http://brain.example"},
      // Credentials in the address are never repeated.
      {"http://user:password@brain.example/", {"page", "x"}, kTokenEnvironment, 1,
       "error: refusing to send the sign-in token to http://brain.example over"},
      {"http://user:password@brain.example", {"login"}, {}, 1, "error: refusing to sign in to http://brain.example over"},
  };
  for (const auto& c : cases) {
    const RunResult ran = velmora(c.api, c.args, c.env);
    EXPECT_EQ(ran.status, c.status) << c.args.back() << ": " << ran.err;
    EXPECT_TRUE(ran.err.starts_with(c.starts)) << c.args.back() << ": " << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_EQ(ran.out, "");
  }
  // Nothing reached the service without a token, or for a plain-http host.
  for (const auto& r : service.requests()) EXPECT_EQ(r.header("Authorization"), "Bearer t");
}

TEST(ServiceErrorsE2E, ADotNameIsRefusedBeforeAnyRequest) {
  FakeService service;
  const std::vector<std::string> cases[] = {
      {"apps", "forget", "helpwell", ".."},
      {"apps", "forget", "helpwell", "."},
      {"apps", "revoke", "helpwell", "--key", ".."},
      {"apps", "export", "helpwell", ".."},
      {"apps", "revoke", ".."},
      {"page", ".."},
      {"public", "unpublish", "."},
  };
  for (const auto& args : cases) {
    const RunResult ran = velmora(service.url(), args, kTokenEnvironment);
    EXPECT_EQ(ran.status, 1) << args.back();
    EXPECT_EQ(ran.err, "error: `" + args.back() + "` cannot be used as a name: in a request path it would address "
                       "another resource\n");
  }
  EXPECT_TRUE(service.requests().empty());
}

TEST(ServiceErrorsE2E, JsonModeKeepsTheServersTextAsItCame) {
  FakeService service;
  service.on("GET", "/v1/pages/gone", Reply::json(404, R"({"error":"no page \u001b[31mgone"})"));
  const RunResult ran = velmora(service.url(), {"--json", "page", "gone"}, kTokenEnvironment);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "{\"error\":\"no page \\u001b[31mgone\"}\n");
}

}  // namespace
}  // namespace velmora::testing
