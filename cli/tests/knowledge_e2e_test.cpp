// The knowledge commands of the built binary against the fake service.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace velmora::testing {
namespace {

struct KnowledgeE2E : ::testing::Test {
  FakeService service;

  TempDir home;

  RunResult velmora(std::vector<std::string> args, std::string input = "", bool json = false) {
    std::vector<std::string> argv = {"--api-url", service.url() + "/"};
    if (json) argv.push_back("--json");
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    options.env = {{"HOME", home.path}, {"VELMORA_TOKEN", "tok-e2e"}, {"VELMORA_NO_KEYCHAIN", "1"}};
    options.input = std::move(input);
    options.cwd = home.path;
    return run_velmora(argv, options);
  }
};

struct Case {
  std::vector<std::string> args;
  const char* method;
  const char* path;
  std::string reply;
  std::string text;  // standard output in text mode
};

TEST_F(KnowledgeE2E, EveryCommandInTextAndJsonMode) {
  const Case cases[] = {
      {{"ask", "what", "changed?"}, "POST", "/v1/ask",
       R"({"answer":"Deploys moved.","citations":[{"title":"Deploys","url":"https://w/d"}]})",
       "Deploys moved.\n\n[1] Deploys <https://w/d>\n"},
      {{"search", "--limit", "2", "deploy"}, "GET", "/v1/search",
       R"({"results":[{"title":"Deploys","url":"https://w/d","snippet":"how we ship"}]})",
       "[1] Deploys\n    <https://w/d>\n    how we ship\n"},
      {{"note", "--project", "web", "ship", "it"}, "POST", "/v1/notes", R"({"id":"n1","url":"https://w/n1"})",
       "Noted: https://w/n1\n"},
      {{"page", "deploys"}, "GET", "/v1/pages/deploys", R"({"markdown":"# Deploys\n","slug":"deploys"})",
       "# Deploys\n"},
      {{"sources", "--kind", "import"}, "GET", "/v1/sources",
       R"({"sources":[{"created_at":"2024-05-01","kind":"import","path":"a.md","id":"s1"}],"next_cursor":"c9"})",
       "2024-05-01  import  -  a.md  s1\nMore: --cursor c9\n"},
      {{"sources", "--projects"}, "GET", "/v1/sources/projects", R"({"projects":[{"project":"web","sources":4}]})",
       "web  (4 source(s))\n"},
      {{"public", "publish", "faq", "--url", "https://x/faq"}, "POST", "/v1/public/pages",
       R"({"slug":"faq","url":"https://p/faq"})", "Published faq: https://p/faq\n"},
      {{"public", "unpublish", "the faq"}, "DELETE", "/v1/public/pages/the faq", R"({"ok":true})",
       "Unpublished the faq.\n"},
      {{"public", "list"}, "GET", "/v1/public", R"({"pages":[]})", "Nothing is published.\n"},
  };
  for (const auto& c : cases) {
    service.on(c.method, c.path, Reply::json(200, c.reply));
    const RunResult text = velmora(c.args);
    EXPECT_EQ(text.status, 0) << c.args[0] << text.err;
    EXPECT_EQ(text.out, c.text) << c.args[0];
    const RunResult json = velmora(c.args, "", true);
    EXPECT_EQ(json.status, 0) << c.args[0] << json.err;
    EXPECT_EQ(json.out, nlohmann::json::parse(c.reply).dump() + "\n") << c.args[0];
    EXPECT_EQ(json.err, "") << c.args[0];
    const auto seen = service.requests(c.method, c.path);
    ASSERT_EQ(seen.size(), 2u) << c.args[0];
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok-e2e");
  }
  EXPECT_EQ(service.requests("GET", "/v1/search")[0].target, "/v1/search?q=deploy&limit=2");
  EXPECT_EQ(service.requests("POST", "/v1/notes")[0].body, R"({"body":"ship it","project":"web"})");
  EXPECT_EQ(service.requests("DELETE", "/v1/public/pages/the faq")[0].target, "/v1/public/pages/the%20faq");
  EXPECT_EQ(service.requests("POST", "/v1/public/pages")[0].body, R"({"slug":"faq","url":"https://x/faq"})");
}

TEST_F(KnowledgeE2E, AskWithoutCitationsWarnsOnlyInTextMode) {
  service.on("POST", "/v1/ask", Reply::json(200, R"({"citations":[],"answer":"Unsure."})"));
  const RunResult text = velmora({"ask", "why"});
  EXPECT_EQ(text.out, "Unsure.\n");
  EXPECT_EQ(text.err, "warning: the answer has no citations; treat it with caution\n");
  const RunResult json = velmora({"ask", "why"}, "", true);
  EXPECT_EQ(json.out, "{\"answer\":\"Unsure.\",\"citations\":[]}\n");
  EXPECT_EQ(json.err, "");
}

TEST_F(KnowledgeE2E, AskWaitsForTheRunnerWithANoticeOnlyInTextMode) {
  service.on("POST", "/v1/ask",
             std::vector<Reply>{Reply::json(200, R"({"status":"pending","poll":"/v1/model-jobs/j1","retry_after":0})"),
                                Reply::json(200, R"({"answer":"Done.","citations":[{"title":"T","url":"u"}]})")});
  service.on("GET", "/v1/model-jobs/j1", Reply::json(200, R"({"status":"done"})"));
  const RunResult text = velmora({"ask", "q"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "Waiting for your runner to answer on your device (`velmora jobs run` or the Mac app)…\n");
  EXPECT_EQ(text.out, "Done.\n\n[1] T <u>\n");

  service.on("POST", "/v1/ask",
             std::vector<Reply>{Reply::json(200, R"({"status":"pending","poll":"/v1/model-jobs/j1","retry_after":0})"),
                                Reply::json(200, R"({"answer":"Done."})")});
  const RunResult json = velmora({"ask", "q"}, "", true);
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.out, "{\"answer\":\"Done.\"}\n");

  service.on("POST", "/v1/ask", Reply::json(200, R"({"status":"pending","poll":"/v1/model-jobs/j1","retry_after":0})"));
  service.on("GET", "/v1/model-jobs/j1", Reply::json(401, R"({"error":"expired"})"));
  const RunResult refused = velmora({"ask", "q"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.err.ends_with("error: not logged in — run `velmora login`\n")) << refused.err;
}

TEST_F(KnowledgeE2E, NoteReadsStandardInputAndRefusesATerminal) {
  service.on("POST", "/v1/notes", Reply::json(200, R"({"id":"n2"})"));
  EXPECT_EQ(velmora({"note", "-"}, "  from a pipe\n").out, "Noted: n2\n");
  EXPECT_EQ(velmora({"note"}, "piped\n").status, 0);
  const auto sent = service.requests("POST", "/v1/notes");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body, R"({"body":"from a pipe"})");
  EXPECT_EQ(sent[1].body, R"({"body":"piped"})");

  const RunResult empty = velmora({"note"}, " \n \n");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "error: the note is empty\n");

  RunOptions at_terminal;
  at_terminal.terminal_input = true;  // and no token at all: the text is checked first
  at_terminal.env = {{"HOME", home.path}, {"VELMORA_NO_KEYCHAIN", "1"}};
  const RunResult refused = run_velmora({"--api-url", service.url(), "note"}, at_terminal);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "error: a note needs text: pass it as arguments or pipe it on stdin\n");
  EXPECT_EQ(service.requests("POST", "/v1/notes").size(), 2u);
}

TEST_F(KnowledgeE2E, ExportWritesThroughPartWithAndWithoutForce) {
  static const char kArchive[] = "PK\x03\x04 archive \0 bytes";
  const std::string zip(kArchive, sizeof kArchive - 1);
  service.on("GET", "/v1/export", Reply{200, zip, "application/zip"});
  TempDir dir;
  const std::string target = dir.path + "/brain.zip";

  const RunResult first = velmora({"export", "--out", target}, "", true);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "{\"bytes\":" + std::to_string(zip.size()) + ",\"path\":\"" + target + "\"}\n");
  std::ifstream in(target, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), zip);
  EXPECT_FALSE(std::filesystem::exists(target + ".part"));

  const RunResult again = velmora({"export", "--out", target});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "error: " + target + " already exists — pass --force to overwrite\n");

  const RunResult forced = velmora({"export", "--out", target, "--force"});
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(forced.out, "Wrote " + target + " (" + std::to_string(zip.size()) + " bytes)\n");
  EXPECT_EQ(service.requests("GET", "/v1/export")[0].target, "/v1/export?format=obsidian");
}

TEST_F(KnowledgeE2E, ExportInASharedFolderNeverWritesAnotherUsersPart) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to stand in for a second local user";
  constexpr uid_t kOther = 65534;
  service.on("GET", "/v1/export", Reply{200, "PK brain", "application/zip"});
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path.c_str(), 01777), 0);
  const std::string target = dir.path + "/brain.zip";
  const std::string part = target + ".part";
  std::ofstream(part).close();
  ASSERT_EQ(::chown(part.c_str(), kOther, kOther), 0);
  ASSERT_EQ(::chmod(part.c_str(), 0666), 0);

  const RunResult ran = velmora({"export", "--out", target});
  EXPECT_EQ(ran.status, 0) << ran.err;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat written {};
  ASSERT_EQ(::stat(target.c_str(), &written), 0);
  EXPECT_EQ(written.st_uid, 0u);
  EXPECT_EQ(written.st_mode & 07777, 0666 & ~mask);
  struct stat planted {};
  ASSERT_EQ(::stat(part.c_str(), &planted), 0);
  EXPECT_EQ(planted.st_uid, kOther);
  EXPECT_EQ(planted.st_size, 0);
}

TEST_F(KnowledgeE2E, SecurityPageWithAndWithoutItsAddress) {
  service.on("POST", "/v1/pages/_security",
             Reply::json(200, R"({"slug":"security","version":2,"classes":["a","b","c"],"reference_version":"r1"})"));
  service.on("GET", "/v1/pages/security", Reply::json(200, R"({"url":"https://w/security"})"));
  const RunResult text = velmora({"security-page"});
  EXPECT_EQ(text.out, "Built security (version 2, 3 classes, reference r1): https://w/security\n");
  const RunResult json = velmora({"security-page"}, "", true);
  EXPECT_EQ(json.out,
            R"({"classes":["a","b","c"],"reference_version":"r1","slug":"security","url":"https://w/security","version":2})"
            "\n");
  EXPECT_EQ(service.requests("POST", "/v1/pages/_security")[0].body, "{}");

  service.on("GET", "/v1/pages/security", Reply::json(500, R"({"error":"down"})"));
  const RunResult unknown = velmora({"security-page"});
  EXPECT_EQ(unknown.status, 0);
  EXPECT_EQ(unknown.out,
            "Built security (version 2, 3 classes, reference r1). Its address could not be read, so open it from the "
            "wiki by its name.\n");
}

}  // namespace
}  // namespace velmora::testing
