// `velmora import markdown` of the built binary against the fake service.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "import_support.hpp"

namespace velmora::testing {
namespace {

using Json = nlohmann::json;

struct ImportMarkdown : ::testing::Test, ImportRun {
  std::filesystem::path notes = dir / "notes";

  void SetUp() override { std::filesystem::create_directories(dir / "home"); }
};

TEST_F(ImportMarkdown, ConfirmedThroughAPipeUploadsInByteOrderOfPaths) {
  write_text(notes / "a.md", "# A\n");
  write_text(notes / "B.md", "bee\n");
  write_text(notes / "sub/c.TXT", "");
  write_text(notes / "skip.rst", "x");
  accept_uploads();

  const RunResult run = velmora({"import", "markdown", "notes"}, "y\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "Import preview for notes:\n"
            "  3 files, 8 B (.TXT 1, .md 2)\n"
            "  skipped: 1 not markdown/text\n"
            "  0 secret(s) in 0 file(s) will be redacted before upload\n"
            "  target: your personal brain\n"
            "Upload 3 files to your personal brain? [y/N] ");
  EXPECT_EQ(run.out, "Imported 3 new, 0 already present (0 redacted).\n");
  const std::vector<Json> want = {
      {{"kind", "import"}, {"path", "B.md"}, {"body", "bee\n"}, {"scope", "personal"}},
      {{"kind", "import"}, {"path", "a.md"}, {"body", "# A\n"}, {"scope", "personal"}},
      {{"kind", "import"}, {"path", "sub/c.TXT"}, {"body", ""}, {"scope", "personal"}},
  };
  EXPECT_EQ(uploads(), want);
  EXPECT_EQ(service.requests()[0].header("Authorization"), "Bearer tok-import");
}

TEST_F(ImportMarkdown, OnlyYesUploads) {
  write_text(notes / "a.md", "a");
  accept_uploads();
  const struct {
    std::vector<std::string> extra;
    std::string input;
    int status;
    bool prompted;
    std::size_t uploads;
  } cases[] = {
      {{}, "n\n", 1, true, 0},
      {{}, "", 1, true, 0},
      {{}, "\n", 1, true, 0},
      {{}, "  Yes \n", 0, true, 1},
      {{"--yes"}, "n\n", 0, false, 1},  // standard input is never read
      {{"--shared", "--yes"}, "", 0, false, 1},
  };
  std::size_t total = 0;
  for (const auto& c : cases) {
    std::vector<std::string> args = {"import", "markdown", notes.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult run = velmora(args, c.input);
    EXPECT_EQ(run.status, c.status) << c.input << run.err;
    EXPECT_EQ(run.err.find("[y/N]") != std::string::npos, c.prompted) << c.input;
    if (c.uploads == 0) {
      EXPECT_TRUE(run.err.ends_with("error: import cancelled — nothing was uploaded\n")) << run.err;
    }
    total += c.uploads;
    EXPECT_EQ(uploads().size(), total) << c.input;
  }
  EXPECT_EQ(uploads().back()["scope"], "shared");
}

TEST_F(ImportMarkdown, SecretsInBodyAndFileNameAreRedactedEverywhere) {
  const std::string token = "ghp_aB3dE5gH7jK9mN1pQ3rS5tU7vW9xY1zA3bC5";
  write_text(notes / "alice@acme-corp.io notes.md", "key " + token + "\n");
  accept_uploads();
  const RunResult run = velmora({"--json", "import", "markdown", "notes", "--yes"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("  2 secret(s) in 1 file(s) will be redacted before upload\n"), std::string::npos) << run.err;
  for (const auto* text : {&run.err, &run.out}) {
    EXPECT_EQ(text->find("alice"), std::string::npos);
    EXPECT_EQ(text->find(token), std::string::npos);
  }
  ASSERT_EQ(uploads().size(), 1u);
  EXPECT_EQ(uploads()[0]["path"], "[REDACTED:email] notes.md");
  EXPECT_EQ(uploads()[0]["body"], "key [REDACTED:github_token]\n");
  const Json report = Json::parse(run.out);
  EXPECT_EQ(report["redacted"], 2);
  EXPECT_EQ(report["sources"], Json::parse(R"([{"created":true,"id":"s1","path":"[REDACTED:email] notes.md"}])"));
}

TEST_F(ImportMarkdown, TwoFilesThatRedactToOnePathStopBeforeThePreview) {
  write_text(notes / "alice@acme-corp.io notes.md", "a");
  write_text(notes / "bob@acme-corp.io notes.md", "b");
  const RunResult run = velmora({"import", "markdown", "notes", "--yes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "error: items 1 and 2 of the import would upload under the same path, so one would replace the other; "
            "nothing was uploaded\n");
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(ImportMarkdown, IgnoreFilesHiddenEntriesAndExcludeGlobs) {
  write_text(notes / ".gitignore", "ignored.md\n");
  write_text(notes / "sub/.ignore", "local.md\n");
  write_text(notes / "ignored.md", "x");
  write_text(notes / "sub/local.md", "x");
  write_text(notes / ".notes.md", "x");
  write_text(notes / ".git/HEAD.md", "x");
  write_text(notes / "drafts/d.md", "x");
  write_text(notes / "old/o.txt", "x");
  write_text(notes / "deep/er/e.markdown", "x");
  write_text(notes / "keep.md", "x");
  write_text(notes / "sub/keep.md", "x");
  std::filesystem::create_symlink(notes / "keep.md", notes / "link.md");
  accept_uploads();

  const struct {
    std::vector<std::string> excludes;
    std::vector<std::string> paths;
  } cases[] = {
      {{}, {"deep/er/e.markdown", "drafts/d.md", "keep.md", "old/o.txt", "sub/keep.md"}},
      {{"drafts/**"}, {"deep/er/e.markdown", "keep.md", "old/o.txt", "sub/keep.md"}},
      {{"*.{txt,markdown}"}, {"drafts/d.md", "keep.md", "sub/keep.md"}},
      {{"{drafts,sub}/**", "old"}, {"deep/er/e.markdown", "keep.md"}},
  };
  for (const auto& c : cases) {
    const std::size_t before = uploads().size();
    std::vector<std::string> args = {"--json", "import", "markdown", "notes", "--yes"};
    for (const auto& glob : c.excludes) args.insert(args.end(), {"--exclude", glob});
    const RunResult run = velmora(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto paths = uploaded_paths();
    EXPECT_EQ(std::vector<std::string>(paths.begin() + static_cast<long>(before), paths.end()), c.paths)
        << ::testing::PrintToString(c.excludes);
    EXPECT_EQ(Json::parse(run.out)["skipped"], Json::parse(R"({"binary":0,"not_markdown":0,"too_large":0})"));
  }

  const std::size_t before = uploads().size();
  const RunResult bad = velmora({"import", "markdown", "notes", "--exclude", "notes/{a,b", "--yes"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "error: bad --exclude notes/{a,b: `notes/{a,b`: unclosed brace group\n");
  EXPECT_EQ(uploads().size(), before);
}

TEST_F(ImportMarkdown, BinaryAndTooLargeFilesAreSkippedAndCounted) {
  write_text(notes / "exact.md", std::string(10, 'a'));
  write_text(notes / "big.md", std::string(11, 'a'));
  write_text(notes / "nul.md", std::string("a\0b", 3));
  write_text(notes / "latin1.txt", "caf\xe9");
  write_text(notes / "no-extension", "x");
  write_text(notes / "image.png", "x");
  accept_uploads();
  const RunResult run = velmora({"import", "markdown", "notes", "--max-bytes", "10", "--yes"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("  1 files, 10 B (.md 1)\n  skipped: 2 not markdown/text, 1 too large, 2 binary\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(uploaded_paths(), std::vector<std::string>{"exact.md"});

  const RunResult json = velmora({"--json", "import", "markdown", "notes", "--max-bytes", "10", "--yes"});
  EXPECT_EQ(Json::parse(json.out)["skipped"], Json::parse(R"({"binary":2,"not_markdown":2,"too_large":1})"));

  for (const char* bad : {"0", "1048577", "ten"}) {
    const RunResult usage = velmora({"import", "markdown", "notes", "--max-bytes", bad});
    EXPECT_EQ(usage.status, 2) << bad;
  }
}

TEST_F(ImportMarkdown, RetriesAnUnavailableServiceThenReportsFailuresAndFails) {
  for (const char* name : {"1.md", "2.md", "3.md", "4.md", "5.md"}) write_text(notes / name, name);
  auto busy_once = std::make_shared<bool>(true);
  service.on("POST", "/v1/pages/sources", [busy_once](const Recorded& r) {
    const Json body = Json::parse(r.body);
    if (body["path"] == "1.md" && *busy_once) {
      *busy_once = false;
      return Reply{503, R"({"error":"busy"})", "application/json", {{"Retry-After", "1"}}};
    }
    if (body["path"] == "2.md" || body["path"] == "4.md") return Reply::json(422, R"({"error":"rejected"})");
    if (body["path"] == "5.md") return Reply::json(200, R"({"created":"yes"})");
    return Reply::json(200, R"({"id":"ok","created":true})");
  });
  const RunResult run = velmora({"import", "markdown", "notes", "--yes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Imported 2 new, 1 already present (0 redacted), 2 failed (run again to retry them).\n");
  EXPECT_TRUE(run.err.ends_with("  failed 2.md: rejected\n  failed 4.md: rejected\n"
                                "error: 2 file(s) failed to import; the rest were imported, and a re-run retries the "
                                "failed ones\n"))
      << run.err;
  EXPECT_EQ(service.requests("POST", "/v1/pages/sources").size(), 6u);  // 1.md twice

  const RunResult json = velmora({"--json", "import", "markdown", "notes", "--yes"});
  EXPECT_EQ(json.status, 1);
  const auto lines = json.out;
  const Json report = Json::parse(lines.substr(0, lines.find('\n')));
  EXPECT_EQ(report["failed"], 2);
  EXPECT_EQ(report["failures"], Json::parse(R"([{"path":"2.md","reason":"rejected"},{"path":"4.md","reason":"rejected"}])"));
  EXPECT_EQ(report["sources"][2], Json::parse(R"({"created":false,"id":"","path":"5.md"})"));
  EXPECT_EQ(report["unchanged"], 1);
  EXPECT_TRUE(json.err.ends_with(
      R"({"error":"2 file(s) failed to import; the rest were imported, and a re-run retries the failed ones"})" "\n"));
}

TEST_F(ImportMarkdown, EmptyFolderNeedsNoTokenAndMissingSignInStopsBeforeUploading) {
  env.erase("VELMORA_TOKEN");
  std::filesystem::create_directories(notes);
  const RunResult run = velmora({"import", "markdown", "notes"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "Import preview for notes:\n  0 files, 0 B\n"
            "  0 secret(s) in 0 file(s) will be redacted before upload\n  target: your personal brain\n");
  EXPECT_EQ(run.out, "Nothing to import.\n");
  const RunResult json = velmora({"--json", "import", "markdown", "./notes", "--shared"});
  EXPECT_EQ(json.out,
            R"({"created":0,"failed":0,"failures":[],"files":0,"redacted":0,"root":"./notes","scope":"shared",)"
            R"("skipped":{"binary":0,"not_markdown":0,"too_large":0},"sources":[],"unchanged":0})" "\n");

  write_text(notes / "a.md", "a");
  const RunResult signed_out = velmora({"import", "markdown", "notes"}, "y\n");
  EXPECT_EQ(signed_out.status, 2);
  EXPECT_NE(signed_out.err.find("[y/N] error: not logged in"), std::string::npos) << signed_out.err;
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(ImportMarkdown, PlanningErrorsComeBeforeThePreview) {
  write_text(dir / "file.md", "x");
  const RunResult not_dir = velmora({"import", "markdown", "file.md"});
  EXPECT_EQ(not_dir.status, 1);
  EXPECT_EQ(not_dir.err, "error: file.md is not a directory\n");

  // A malformed ignore file above the folder concerns the whole walk.
  write_text(notes / "a.md", "x");
  write_text(dir / ".gitignore", "[unclosed\n");
  const RunResult malformed = velmora({"import", "markdown", "notes", "--yes"});
  EXPECT_EQ(malformed.status, 1);
  EXPECT_TRUE(malformed.err.starts_with("error: could not read the directory: ")) << malformed.err;
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(ImportMarkdown, AnUnreadableSubfolderStopsTheImport) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  write_text(notes / "a.md", "x");
  write_text(notes / "locked/b.md", "x");
  std::filesystem::permissions(notes / "locked", std::filesystem::perms::none);
  const RunResult unreadable = velmora({"import", "markdown", "notes", "--yes"});
  std::filesystem::permissions(notes / "locked", std::filesystem::perms::owner_all);
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_TRUE(unreadable.err.starts_with("error: could not read the directory: ")) << unreadable.err;
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace velmora::testing
