#include "logs/reader/reader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/temp_tree.hpp"

namespace velmora::logs {
namespace {

// A small Claude Code transcript: one user line and one answer in `cwd`.
std::string claude_transcript(const std::string& cwd, const std::string& user_text) {
  nlohmann::json user = {{"type", "user"},       {"sessionId", "s-1"}, {"cwd", cwd},
                         {"timestamp", "2025-01-01T00:00:00Z"}, {"uuid", "u1"},
                         {"message", {{"role", "user"}, {"content", user_text}}}};
  nlohmann::json answer = {
      {"type", "assistant"}, {"sessionId", "s-1"}, {"cwd", cwd}, {"timestamp", "2025-01-01T00:00:05Z"}, {"uuid", "u2"},
      {"message",
       {{"id", "m1"}, {"role", "assistant"}, {"model", "model-a"}, {"content", {{{"type", "text"}, {"text", "done"}}}}}},
      {"thinking", nullptr}};
  return user.dump() + "\n" + answer.dump() + "\n";
}

class ReaderTest : public ::testing::Test {
 protected:
  testing::TempTree dir;
  AllowlistFile allowlist;
  CodexSpawns spawns;
  route::Repos repos;
  std::string repo = (dir / "home/repo").string();
  std::filesystem::path file = dir / "s.jsonl";

  std::unique_ptr<Prepared> read(bool force, const std::optional<hivemoor::Colony>& colony = std::nullopt) {
    const Reader reader{spawns, allowlist, (dir / "home").string(), force};
    auto outcome = reader.read(repos, Agent::ClaudeCode, file, colony);
    EXPECT_TRUE(outcome) << outcome.error().message();
    auto* ready = std::get_if<std::unique_ptr<Prepared>>(&*outcome);
    if (ready == nullptr) return nullptr;
    return std::move(*ready);
  }
};

TEST_F(ReaderTest, AnOptedInSessionIsElidedRedactedRoutedAndPlanned) {
  testing::write_text(file, claude_transcript(repo, "key ghp_0123456789abcdefghijABCDEFGHIJ012345 in " + repo + "/src"));
  allowlist.allowed = {repo};
  allowlist.detail = {{repo, Detail::Messages}};
  allowlist.workspace = {{repo, "team"}};
  auto p = read(false);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->opted_in);
  EXPECT_EQ(p->detail, Detail::Messages);
  EXPECT_EQ(p->record.detail, Detail::Messages);
  EXPECT_EQ(p->cwds, std::vector<std::string>{repo});
  EXPECT_EQ(p->record.repo, "~/repo");
  EXPECT_EQ(p->record.turns[0].text, "key [REDACTED:github_token] in ~/repo/src");
  EXPECT_EQ(p->redacted, 1u);
  ASSERT_TRUE(p->body);
  EXPECT_EQ(nlohmann::json::parse(*p->body)["repo"], "~/repo");
  EXPECT_EQ(p->destination, route::Destination::named("team"));
  EXPECT_EQ(p->note, note::plan(p->record));
  EXPECT_EQ(p->turns, 2u);
  EXPECT_FALSE(p->origin);
}

TEST_F(ReaderTest, ANotOptedInSessionIsOnlyRedactedWhenForced) {
  testing::write_text(file, claude_transcript(repo, "mail alice@example.com"));
  auto sync_read = read(false);
  ASSERT_TRUE(sync_read);
  EXPECT_FALSE(sync_read->opted_in);
  EXPECT_FALSE(sync_read->body);
  EXPECT_EQ(sync_read->redacted, 0u);
  EXPECT_EQ(sync_read->record.turns[0].text, "mail alice@example.com");
  EXPECT_FALSE(sync_read->note);

  auto shown = read(true);
  ASSERT_TRUE(shown && shown->body);
  EXPECT_EQ(shown->record.turns[0].text, "mail [REDACTED:email]");
  EXPECT_EQ(shown->redacted, 1u);
  EXPECT_FALSE(shown->note);
  EXPECT_EQ(shown->destination, route::Destination::default_workspace());
}

TEST_F(ReaderTest, AColonyTranscriptTakesTheColonyRoot) {
  testing::write_text(file, claude_transcript("/workspace", "hello"));
  allowlist.allowed = {"hivemoor://acme"};
  auto p = read(false, hivemoor::Colony{"c-7", "hivemoor://acme/site", dir.path()});
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->opted_in);
  EXPECT_EQ(p->cwds, std::vector<std::string>{"hivemoor://acme/site"});
  EXPECT_EQ(p->record.repo, "hivemoor://acme/site");
  EXPECT_EQ(p->origin, "c-7");
  EXPECT_EQ(p->record.agent, kClaudeCodeAgent);
}

TEST_F(ReaderTest, UnreadableAndEmptyFilesAreOutcomesNotErrors) {
  const Reader reader{spawns, allowlist, std::nullopt, true};
  testing::write_text(file, claude_transcript(repo, "ok") + "\xff\n");
  auto bad = reader.read(repos, Agent::ClaudeCode, file, std::nullopt);
  ASSERT_TRUE(bad);
  EXPECT_TRUE(std::holds_alternative<Reader::Unreadable>(*bad));

  testing::write_text(file, "{\"type\":\"summary\"}\n");
  auto empty = reader.read(repos, Agent::ClaudeCode, file, std::nullopt);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(std::holds_alternative<Reader::NotSession>(*empty));
  auto missing = reader.read(repos, Agent::Codex, dir / "missing.jsonl", std::nullopt);
  ASSERT_TRUE(missing);
  EXPECT_TRUE(std::holds_alternative<Reader::Unreadable>(*missing));
}

TEST_F(ReaderTest, AHugeSessionStillUploadsRedacted) {
  std::string lines = claude_transcript(repo, "start");
  for (int i = 0; i < 40; ++i) {
    lines += nlohmann::json({{"type", "user"}, {"sessionId", "s-1"}, {"cwd", repo}, {"uuid", "x" + std::to_string(i)},
                             {"message", {{"role", "user"}, {"content", std::string(250000, 'a' + i % 26) + " bob@example.com"}}}})
                 .dump() +
             "\n";
  }
  testing::write_text(file, lines);
  allowlist.allowed = {repo};
  auto p = read(false);
  ASSERT_TRUE(p && p->body);
  EXPECT_TRUE(nlohmann::json::accept(*p->body));
  EXPECT_EQ(p->body->find("bob@example.com"), std::string::npos);
  EXPECT_TRUE(p->record.truncated);
}

}  // namespace
}  // namespace velmora::logs
