/*
 * Feeds hand-made probe results to the functions that read them, so no agent program runs here.
 * Each sign-in table pairs one probe with the expected flag and login, and its loop prints the
 * probe's text when a row fails. A probe that gave nothing is a case of its own and reads as an
 * empty version or as signed out.
 */
#include "jobs/describe.hpp"

#include <gtest/gtest.h>

namespace velmora::jobs {
namespace {

Captured printed(std::string out, std::string err = "") { return Captured{std::move(out), true, std::move(err)}; }

TEST(AgentDescription, VersionIsTheFirstLineTrimmed) {
  EXPECT_EQ(version_line(printed(" 2.1.0 (Claude Code)\r\nmore\n")), "2.1.0 (Claude Code)");
  EXPECT_EQ(version_line(Captured{"1.0\n", false, "boom"}), "1.0");  // the exit status is not looked at
  EXPECT_EQ(version_line(printed("")), "");
  EXPECT_EQ(version_line(std::nullopt), "");
}

// Only a JSON true counts as signed in; the string "true" does not. A method holding an address is
// left out, so the plan stands alone as "max". A method of 40 characters is kept, while one of 41
// is dropped whole.
TEST(AgentDescription, ClaudeSignIn) {
  const struct {
    std::optional<Captured> probe;
    bool logged_in;
    std::string login;
  } cases[] = {
      {printed(R"({"loggedIn":true,"authMethod":"claude.ai","subscriptionType":"max"})"), true, "claude.ai (max)"},
      {printed(R"({"loggedIn":true,"authMethod":"me@example.com","subscriptionType":"max"})"), true, "max"},
      {printed(R"({"loggedIn":true,"authMethod":")" + std::string(41, 'a') + R"("})"), true, ""},
      {printed(R"({"loggedIn":true,"authMethod":")" + std::string(40, 'a') + R"("})"), true, std::string(40, 'a')},
      {printed(R"({"loggedIn":true})"), true, ""},
      {printed(R"({"loggedIn":false,"authMethod":"claude.ai","subscriptionType":"max"})"), false, ""},
      {printed(R"({"loggedIn":"true"})"), false, ""},
      {printed("not json"), false, ""},
      {std::nullopt, false, ""},
  };
  for (const auto& c : cases) {
    const SignIn sign_in = claude_sign_in(c.probe);
    EXPECT_EQ(sign_in.logged_in, c.logged_in) << (c.probe ? c.probe->stdout_text : "none");
    EXPECT_EQ(sign_in.login, c.login) << (c.probe ? c.probe->stdout_text : "none");
  }
}

// The sentence may come on either stream. Runs of spaces shrink to one, the address is dropped,
// and 50 characters are cut to 40 rather than dropped as for Claude.
TEST(AgentDescription, CodexSignIn) {
  const struct {
    std::optional<Captured> probe;
    bool logged_in;
    std::string login;
  } cases[] = {
      {printed("", "Logged in using browser me@example.com\n"), true, "browser"},
      {printed("Logged in using ChatGPT\r\n"), true, "ChatGPT"},
      {printed("Logged in\n"), true, ""},
      {printed("Logged in using " + std::string(50, 'x')), true, std::string(40, 'x')},
      {printed("Logged in using  an  API   key"), true, "an API key"},
      {printed("not logged in\n"), false, ""},
      {printed("", "Not logged in"), false, ""},
      {std::nullopt, false, ""},
  };
  for (const auto& c : cases) {
    const SignIn sign_in = codex_sign_in(c.probe);
    EXPECT_EQ(sign_in.logged_in, c.logged_in) << (c.probe ? c.probe->stdout_text + c.probe->stderr_text : "none");
    EXPECT_EQ(sign_in.login, c.login);
  }
}

}  // namespace
}  // namespace velmora::jobs
