// `velmora import chatgpt|claude` of the built binary against the fake service, on exports
// the tests build.
#include <gtest/gtest.h>

#include <filesystem>

#include "import_support.hpp"
#include "support/zip_file.hpp"

namespace velmora::testing {
namespace {

using Json = nlohmann::json;

// A ChatGPT conversation whose messages form one chain: (role, text) pairs.
Json gpt(const std::string& id, const std::string& title, Json create_time,
         const std::vector<std::pair<std::string, std::string>>& messages) {
  Json mapping = {{"root", {{"children", Json::array()}, {"message", nullptr}}}};
  std::string parent = "root";
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const std::string key = "n" + std::to_string(i);
    mapping[parent]["children"].push_back(key);
    mapping[key] = {{"parent", parent},
                    {"children", Json::array()},
                    {"message",
                     {{"id", "m" + std::to_string(i)},
                      {"author", {{"role", messages[i].first}}},
                      {"content", {{"parts", {messages[i].second}}}}}}};
    parent = key;
  }
  return {{"conversation_id", id}, {"title", title}, {"create_time", create_time}, {"mapping", mapping},
          {"current_node", parent}};
}

Json claude(const std::string& uuid, const std::string& name, const std::string& created,
            const std::vector<std::string>& texts) {
  Json messages = Json::array();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    messages.push_back({{"uuid", uuid + "-" + std::to_string(i)},
                        {"sender", i % 2 == 0 ? "human" : "assistant"},
                        {"created_at", created},
                        {"text", texts[i]}});
  }
  return {{"uuid", uuid}, {"name", name}, {"created_at", created}, {"chat_messages", messages}};
}

struct ImportChat : ::testing::Test, ImportRun {
  void SetUp() override {
    std::filesystem::create_directories(dir / "home");
    accept_uploads();
  }
};

TEST_F(ImportChat, ZippedExportInAFolderSortedRenderedAndUploaded) {
  // 1709287200 is 2024-03-01T10:00:00Z.
  const Json conversations = Json::array({
      gpt("b", "Second", 1709287200, {{"user", "hello b"}}),
      gpt("a", " First ", 1709287200, {{"user", "hello a"}, {"assistant", "hi"}}),
      gpt("z", "Undated", nullptr, {{"user", "hello z"}}),
  });
  ASSERT_TRUE(write_zip(dir / "export.zip", {{"export-2024/conversations.json", conversations.dump()},
                                             {"export-2024/x/conversations.json", "not read"},
                                             {"other.json", "[]"}}));
  const RunResult run = velmora({"import", "chatgpt", "export.zip"}, "y\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::uint64_t bytes = 0;
  for (const auto& u : uploads()) bytes += u["body"].get<std::string>().size();
  EXPECT_EQ(run.err,
            "Import preview for chatgpt export export.zip:\n"
            "  3 conversation(s), 4 message(s), " + std::to_string(bytes) + " B in 3 part(s)\n"
            "    undated  Undated (1 message(s))\n"
            "    2024-03-01   First  (2 message(s))\n"  // the title as written
            "    2024-03-01  Second (1 message(s))\n"
            "  target: your personal brain\n"
            "Upload 3 files to your personal brain? [y/N] ");
  EXPECT_EQ(run.out, "Imported 3 new, 0 already present (0 redacted).\n");
  EXPECT_EQ(uploaded_paths(), (std::vector<std::string>{"chatgpt/z", "chatgpt/a", "chatgpt/b"}));
  EXPECT_EQ(uploads()[1],
            (Json{{"kind", "import"},
                  {"path", "chatgpt/a"},
                  {"scope", "personal"},
                  {"body",
                   "# First\n\n- source: chatgpt\n- parser-version: 1\n- conversation: a\n- created: 2024-03-01T10:00:00Z\n\n"
                   "## conversation:a#m0 (user)\n\nhello a\n\n## conversation:a#m1 (assistant)\n\nhi\n\n"}}));
}

TEST_F(ImportChat, BareClaudeExportWithRedactionCountsPerKind) {
  const Json conversations = Json::array({
      claude("c1", "Contacts", "2024-05-01T10:00:00Z",
             {"mail alice@acme-corp.io", "and bob@acme-corp.io or carol@acme-corp.io", "call +1 415 555 0134"}),
      claude("c2", "Plain", "2024-05-02T10:00:00Z", {"nothing to hide"}),
  });
  write_text(dir / "conversations.json", conversations.dump());
  const RunResult run = velmora({"--json", "import", "claude", "conversations.json", "--yes", "--shared"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("\n  redaction: email: 3, phone: 1 will be redacted before upload\n  target: the shared brain\n"),
            std::string::npos)
      << run.err;
  const Json report = Json::parse(run.out);
  EXPECT_EQ(report["redacted"], 4);
  EXPECT_EQ(report["redaction"], Json::parse(R"({"email":3,"phone":1})"));
  EXPECT_EQ(report["source"], "claude");
  EXPECT_EQ(report["export"], "conversations.json");
  EXPECT_EQ(report["conversations"], 2);
  EXPECT_EQ(report["files"], 2);
  EXPECT_EQ(report["scope"], "shared");
  const std::string body = uploads()[0]["body"];
  EXPECT_EQ(body.find("acme-corp"), std::string::npos);
  EXPECT_NE(body.find("[REDACTED:email]"), std::string::npos);
}

TEST_F(ImportChat, DateBoundsAndTheirErrors) {
  const Json conversations = Json::array({
      claude("before", "B", "2024-02-29T23:59:59Z", {"x"}),
      claude("first", "F", "2024-03-01T00:00:00Z", {"x"}),
      claude("last", "L", "2024-03-31T23:59:59Z", {"x"}),
      claude("after", "A", "2024-04-01T00:00:00Z", {"x"}),
      {{"uuid", "undated"}, {"chat_messages", Json::array()}},
  });
  write_text(dir / "export.json", conversations.dump());
  const RunResult run = velmora({"--json", "import", "claude", "export.json", "--since", "2024-03-01", "--until",
                                 "2024-03-31", "--yes"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(uploaded_paths(), (std::vector<std::string>{"claude/first", "claude/last"}));

  const struct {
    std::vector<std::string> options;
    std::string error;
  } bad[] = {
      {{"--since", "2024-1-5"}, "error: --since expects YYYY-MM-DD, got 2024-1-5\n"},
      {{"--since", "2024-13-01"}, "error: --since expects YYYY-MM-DD, got 2024-13-01\n"},
      {{"--since", "2024-01-01", "--until", "yesterday"}, "error: --until expects YYYY-MM-DD, got yesterday\n"},
  };
  for (const auto& c : bad) {
    // The export does not exist: the dates are checked before it is opened.
    std::vector<std::string> args = {"import", "claude", "missing.zip"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult failed = velmora(args);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, c.error);
  }
  const RunResult odd_day = velmora({"--json", "import", "claude", "export.json", "--until", "2024-02-31", "--yes"});
  EXPECT_EQ(odd_day.status, 0) << odd_day.err;
}

TEST_F(ImportChat, LongConversationGoesUpInThreeParts) {
  std::vector<std::pair<std::string, std::string>> messages;
  for (char c : std::string("abcde")) messages.emplace_back("user", std::string(300'000, c));
  write_text(dir / "conversations.json", Json::array({gpt("long", "Long", 1709287200, messages)}).dump());
  const RunResult run = velmora({"import", "chatgpt", "conversations.json"}, "yes\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("  1 conversation(s), 5 message(s), "), std::string::npos);
  EXPECT_NE(run.err.find(" in 3 part(s)\n"), std::string::npos);
  EXPECT_NE(run.err.find("Upload 3 files to"), std::string::npos);
  EXPECT_EQ(uploaded_paths(), (std::vector<std::string>{"chatgpt/long/part-1", "chatgpt/long/part-2", "chatgpt/long/part-3"}));
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string body = uploads()[i]["body"];
    EXPECT_LE(body.size(), 786'432u);
    EXPECT_NE(body.find("- part: " + std::to_string(i + 1) + " of 3\n"), std::string::npos);
  }
}

TEST_F(ImportChat, ConversationsThatShareAnIdWouldShareAPath) {
  write_text(dir / "conversations.json",
             Json::array({claude("same", "One", "2024-01-01", {"x"}), claude("same", "Two", "2024-01-02", {"y"})}).dump());
  const RunResult run = velmora({"import", "claude", "conversations.json", "--yes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "error: items 1 and 2 of the import would upload under the same path, so one would replace the other; "
            "nothing was uploaded\n");
  EXPECT_TRUE(uploads().empty());
}

TEST_F(ImportChat, UnreadableExportsFailBeforeThePreview) {
  write_text(dir / "export.txt", "[]");
  write_text(dir / "broken.json", "[{\"uuid\": ");
  write_text(dir / "object.json", "{\"conversations\": []}");
  write_text(dir / "garbage.zip", "this is not an archive");
  ASSERT_TRUE(write_zip(dir / "wrong.zip", {{"deep/er/conversations.json", "[]"}}));
  const struct {
    std::string file;
    std::string error_start;
  } cases[] = {
      {"export.txt", "error: export.txt is not a readable zip: "},
      {"garbage.zip", "error: garbage.zip is not a readable zip: "},
      {"broken.json", "error: conversations.json is not valid JSON: "},
      {"object.json", "error: conversations.json is not an array of conversations\n"},
      {"wrong.zip", "error: wrong.zip has no conversations.json at its root or in one top-level directory — is this a "
                    "ChatGPT or Claude data export?\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = velmora({"import", "claude", c.file, "--yes"});
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_TRUE(run.err.starts_with(c.error_start)) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(uploads().empty());
}

TEST_F(ImportChat, AnEntryInflatingPastTheCapIsRefused) {
  // About 256 KiB compressed, 256 MiB and one byte inflated.
  ASSERT_TRUE(write_zip_of_filler(dir / "bomb.zip", "conversations.json", (std::uint64_t{256} << 20) + 1, ' '));
  const RunResult run = velmora({"import", "chatgpt", "bomb.zip", "--yes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "error: conversations.json is over 256 MiB — this build reads no larger an export\n");
}

TEST_F(ImportChat, SelectionThatKeepsNothingNeedsNoToken) {
  env.erase("VELMORA_TOKEN");
  write_text(dir / "conversations.json", Json::array({claude("c1", "Trip", "2024-05-01T10:00:00Z", {"l'été dernier"})}).dump());
  const RunResult none = velmora({"--json", "import", "claude", "conversations.json", "--keyword", "winter"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out,
            R"({"conversations":0,"created":0,"export":"conversations.json","failed":0,"failures":[],"files":0,)"
            R"("redacted":0,"redaction":{},"scope":"personal","source":"claude","sources":[],"unchanged":0})" "\n");
  const RunResult kept = velmora({"import", "claude", "conversations.json", "--keyword", "ÉTÉ", "--id", "c1"});
  EXPECT_EQ(kept.status, 1);  // kept, asked, and declined at the end of input
  EXPECT_NE(kept.err.find("    2024-05-01  Trip (1 message(s))\n"), std::string::npos) << kept.err;
}

}  // namespace
}  // namespace velmora::testing
