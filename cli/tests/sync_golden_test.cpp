// The report (JSON and text) and a note body of a mixed run, byte for byte.
#include <fstream>

#include "sync_home.hpp"

namespace velmora::testing {
namespace {

// Each test starts from the same four sessions in three folders, with one upload made to fail, and
// compares what the program prints with stored files after removing the parts that vary by run.
class SyncGolden : public SyncHome {
 protected:
  void SetUp() override {
    SyncHome::SetUp();
    const auto lib = home / "work/lib";
    std::filesystem::create_directories(lib);
    // The note title expected further down, "Fix the build", is the heading's text, not the quoted
    // line above it.
    add_claude("c-app-0001", app, "> from the CI log\n## Fix the build\nIt fails on CI; ask dev@example.org.",
               "Fixed the include order; see [[Build notes]].");
    add_codex("x-app-0002", app, "Add a test for the ledger", "Added ledger_test.cpp.");
    add_claude("c-lib-0003", lib, "Tidy up", "Tidied.");
    // Its folder is never passed to allow, unlike the other two.
    add_claude("c-other-0004", other, "Not for upload", "Fine.");
    allow(app);
    allow(lib);
    ASSERT_EQ(velmora({"logs", "workspace", lib.string(), "team"}).status, 0);
    service.on("POST", "/v1/pages/sources", [this](const Recorded& request) {
      // Failing one upload by its path, not by its turn, keeps the result independent of the
      // upload order. It also leaves the counter alone, so successful ids stay consecutive.
      if (nlohmann::json::parse(request.body)["path"] == "codex session x-app-0002") {
        return Reply::json(500, R"({"error":"storage is down"})");
      }
      return Reply::json(200, fmt::format(R"({{"id":"src/{}","created":true}})", ++sources));
    });
  }

  // The output with the temporary HOME written as $HOME (also in its dashed form) and the
  // service's port as PORT.
  std::string portable(std::string text) const {
    // A home of /tmp/t becomes -tmp-t, the form claude_file uses in its folder name.
    std::string dashed = home.path().string();
    for (auto& c : dashed) c = c == '/' ? '-' : c;
    for (const auto& [from, to] : {std::pair{home.path().string(), std::string("$HOME")},
                                   std::pair{dashed, std::string("-$HOME")},
                                   std::pair{service.url(), std::string("http://127.0.0.1:PORT")}}) {
      for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        // Moving past the replacement keeps the search from scanning inserted text again.
        at += to.size();
      }
    }
    return text;
  }
  void expect_golden(const std::string& name, const std::string& actual) const {
    const auto path = std::string(VELMORA_TEST_FIXTURES) + "/sync/" + name;
    const auto expected = read_text(path);
    // A missing golden file fails the comparison with its path in the message, and the output is
    // still written out, since an empty optional differs from any string.
    EXPECT_EQ(actual, expected.value_or("(missing " + path + ")")) << "actual output left in /tmp/" << name;
    if (actual != expected) std::ofstream("/tmp/" + name, std::ios::binary) << actual;
  }
};

TEST_F(SyncGolden, TextReport) {
  const auto result = velmora({"logs", "sync"});
  EXPECT_EQ(result.status, 1);
  expect_golden("e2e_mixed.txt", portable(result.out));
  EXPECT_EQ(result.err,
            "error: 1 session(s) failed to upload; the rest were synced, and the failed ones go again on the next run\n");
}

TEST_F(SyncGolden, JsonReportAndNoteBody) {
  const auto result = velmora({"--json", "logs", "sync"});
  EXPECT_EQ(result.status, 1);
  expect_golden("e2e_mixed.json", portable(result.out));
  const auto notes = note_requests();
  ASSERT_EQ(notes.size(), 1u);
  const auto note = nlohmann::json::parse(notes[0].body);
  expect_golden("e2e_note.md", portable(note["body"].get<std::string>()));
  // The date is that of the timestamps fixed in claude_session.
  EXPECT_EQ(note["title"], "app \u00b7 Claude Code \u00b7 2025-10-30 \u00b7 Fix the build");
}

TEST_F(SyncGolden, DryRunText) {
  const auto result = velmora({"logs", "sync", "--dry-run"});
  EXPECT_EQ(result.status, 0) << result.err;
  expect_golden("e2e_dry_run.txt", portable(result.out));
  // This covers the whole life of the service, so the commands run in SetUp must not have sent
  // anything either.
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace velmora::testing
