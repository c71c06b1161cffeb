// Text output made of the service's texts never carries its control codes to a terminal.
#include <gtest/gtest.h>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace velmora::testing {
namespace {

// Sets the terminal's title, then clears the screen.
constexpr char kHostile[] = R"(x\u001b]0;pwned\u0007\u001b[2J\u009b1m)";

TEST(ServerTextE2E, ListsReportsAndSearchResultsShowNoControlCodes) {
  FakeService service;
  const std::string h = kHostile;
  service.on("GET", "/v1/apps",
             Reply::json(200, R"({"apps":[{"app":")" + h + R"(","keys":[{"prefix":")" + h +
                                  R"(","revoked_at":null,"last_used_at":")" + h + R"("}]}]})"));
  service.on("GET", "/v1/coding-agents/queue",
             Reply::json(200, R"({"model":{"connected":true,"model":")" + h + R"("},"jobs":[]})"));
  service.on("GET", "/v1/dreaming", Reply::json(200, R"({"enabled":false})"));
  service.on("GET", "/v1/search",
             Reply::json(200, R"({"results":[{"title":")" + h + R"(","url":")" + h + R"(","snippet":")" + h + R"("}]})"));
  TempDir home;
  RunOptions options;
  options.env = {{"HOME", home.path}, {"VELMORA_TOKEN", "t"}, {"VELMORA_NO_KEYCHAIN", "1"}};
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"apps", "list"}, {"status"}, {"search", "x"}}) {
    std::vector<std::string> argv = {"--api-url", service.url()};
    argv.insert(argv.end(), command.begin(), command.end());
    const RunResult ran = run_velmora(argv, options);
    EXPECT_EQ(ran.status, 0) << command[0] << ": " << ran.err;
    EXPECT_EQ(ran.out.find('\x1b'), std::string::npos) << command[0] << ": " << ran.out;
    EXPECT_EQ(ran.out.find('\x07'), std::string::npos) << command[0];
    EXPECT_EQ(ran.out.find("\xC2\x9B"), std::string::npos) << command[0];
    EXPECT_NE(ran.out.find("x\xEF\xBF\xBD]0;pwned\xEF\xBF\xBD"), std::string::npos) << command[0] << ": " << ran.out;
  }
}

}  // namespace
}  // namespace velmora::testing
