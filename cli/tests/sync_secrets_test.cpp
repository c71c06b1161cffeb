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

}  // namespace
}  // namespace velmora::testing
