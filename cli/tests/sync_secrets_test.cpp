// Secrets in tool calls never reach the service: not in the upload, not in the note,
// whichever tool wrote them.
#include "sync_home.hpp"

namespace velmora::testing {
namespace {

class SyncSecrets : public SyncHome {
 protected:
  // Every byte the service received.
  std::string everything_sent() const {
    std::string all;
    for (const auto& request : service.requests()) all += request.body + "\n";
    return all;
  }
};

TEST_F(SyncSecrets, EditedAndToolWrittenSecretsAreRedactedInUploadAndNote) {
  const nlohmann::json edit = {{"file_path", (app / ".env").string()},
                               {"old_string", "A=1\nDB_PASSWORD=oldsecret1\n"},
                               {"new_string", "A=1\nDB_PASSWORD=newsecret2\n"}};
  const nlohmann::json multi = {{"file_path", (app / ".env").string()},
                                {"edits", {{{"old_string", "DB_PASSWORD=oldsecret3"}, {"new_string", "DB_PASSWORD=newsecret4"}}}}};
  const nlohmann::json mcp = {{"path", ".env"}, {"content", "A=1\nDB_PASSWORD=mcpsecret5\n"}};
  write_text(claude_file("c-edit"), claude_tool_session("c-edit", app.string(), "Edit", edit));
  write_text(claude_file("c-multi"), claude_tool_session("c-multi", app.string(), "MultiEdit", multi));
  write_text(claude_file("c-mcp"), claude_tool_session("c-mcp", app.string(), "mcp__files__write_file", mcp));

  std::string rollout = codex_session("x-patch", app.string(), "Set the password", "Done.");
  rollout += nlohmann::json{{"timestamp", "2025-09-25T21:13:00.000Z"}, {"type", "response_item"},
                            {"payload", {{"type", "custom_tool_call"}, {"name", "apply_patch"}, {"call_id", "call_1"},
                                         {"input", "*** Begin Patch\n*** Update File: .env\n@@\n A=1\n"
                                                   "-DB_PASSWORD=oldsecret6\n+DB_PASSWORD=newsecret7\n*** End Patch"}}}}
                 .dump() +
             "\n";
  write_text(codex_file("x-patch"), rollout);
  allow(app);

  const auto report = sync();
  EXPECT_EQ(report["uploaded"], 4);
  ASSERT_EQ(note_requests().size(), 4u);
  const std::string sent = everything_sent();
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(sent.find(fmt::format("secret{}", i)), std::string::npos) << "secret" << i << " was sent";
  }
  EXPECT_NE(sent.find("DB_PASSWORD=[REDACTED:env_secret]"), std::string::npos);
}

// A user turn over the 256 KiB clip whose head cut falls 5 bytes past the "@" of a database
// address with a 10,000-character password: nothing of the password goes out (the head keeps
// what comes before it).
TEST_F(SyncSecrets, AClipNeverKeepsPartOfALongPassword) {
  std::string password;
  for (int i = 0; i < 10000; ++i) password += "abcdefghijklmnopqrstuvwxyz0123456789"[(i * 7919 + 13) % 36];
  const std::string line = "postgres://app_user:" + password + "@db.internal.example:5432/app";
  std::string prompt(131072 - 5 - line.find('@'), 'x');
  for (std::size_t i = 1; i < prompt.size(); i += 2) prompt[i] = '\n';
  prompt += "\n" + line + "\n";
  for (int i = 0; i < 70000; ++i) prompt += "y\n";
  add_claude("c-long", app, prompt);
  allow(app);

  const auto report = sync();
  EXPECT_EQ(report["uploaded"], 1);
  const std::string sent = everything_sent();
  EXPECT_EQ(sent.find(password.substr(0, 40)), std::string::npos);
  EXPECT_EQ(sent.find(password.substr(password.size() - 40)), std::string::npos);
}

}  // namespace
}  // namespace velmora::testing
