/*
 * Checks ignore-pattern matching and the directory walk against real files in temporary trees. The
 * pattern tests parse rules from text, once comparing the verdicts with git's and once feeding in
 * malformed lines. The walk tests share a fixture that points HOME and XDG_CONFIG_HOME into its
 * own tree, so the developer's git settings cannot change a result, and that flattens a walk into
 * a list of marked relative paths. Since those lists are compared whole, they pin down order as
 * well as content.
 */
#include "walk/walker.hpp"

#include <gtest/gtest.h>

#include "support/git_repo.hpp"
#include "support/temp_tree.hpp"

namespace velmora::walk {
namespace {

using testing::quoted;

// Our verdict for every path equals git's own for the same ignore file.
TEST(IgnoreRules, AgreeWithGitCheckIgnore) {
  const std::string gitignore =
      "*.log\n!keep.log\n/root-only.txt\nbuild/\ndoc/**/*.pdf\n**/cache\na/**\n# comment\n\\#hash\n"
      "trailing.txt   \nx?z\n[abc]-set\n[!0-9]-neg\nsub/*.tmp\n";
  const std::pair<std::string, bool> paths[] = {
      {"x.log", false},        {"keep.log", false},       {"d/x.log", false},       {"root-only.txt", false},
      {"d/root-only.txt", false}, {"build", true},        {"build", false},         {"d/build", true},
      {"doc/a.pdf", false},    {"doc/x/y/a.pdf", false},  {"other/doc/a.pdf", false}, {"cache", true},
      {"d/e/cache", true},     {"a/b", false},            {"a", true},              {"#hash", false},
      {"trailing.txt", false}, {"xyz", false},            {"x/z", false},           {"b-set", false},
      {"d-set", false},        {"a-neg", false},          {"1-neg", false},         {"sub/x.tmp", false},
      {"d/sub/x.tmp", false},  {"comment", false},
  };
  auto rules = IgnoreRules::parse(gitignore);
  for (const auto& [path, is_dir] : paths) {
    // git decides directories by what is on disk, so build the entry first.
    testing::TempTree scratch;
    testing::make_repo(scratch.path());
    testing::write_text(scratch / ".gitignore", gitignore);
    if (is_dir) {
      std::filesystem::create_directories(scratch / path);
    } else {
      testing::write_text(scratch / path, "");
    }
    // check-ignore exits with 0 for an ignored path and with another code otherwise, errors
    // included; --no-index makes it judge by the rules alone, whether or not a path is tracked.
    const bool git_ignores =
        testing::shell("git -C " + quoted(scratch.path().string()) + " check-ignore -q --no-index " + quoted(path)) == 0;
    EXPECT_EQ(rules.match(path, is_dir) == Verdict::Ignore, git_ignores) << path << (is_dir ? "/" : "");
  }
}

TEST(IgnoreRules, ReportsMalformedPatterns) {
  std::vector<std::string> problems;
  // The unclosed bracket and the lone backslash at the end are the two problems; the `ok` line
  // between them must still take effect.
  auto rules = IgnoreRules::parse("[abc\nok\nend\\", &problems);
  EXPECT_EQ(problems.size(), 2u);
  EXPECT_EQ(rules.match("ok", false), Verdict::Ignore);
}

class Walker : public ::testing::Test {
 protected:
  // Declared first because the members below build their values from it.
  testing::TempTree dir;
  testing::ScopedEnv xdg{"XDG_CONFIG_HOME", (dir / "xdg").string()};
  testing::ScopedEnv home{"HOME", (dir / "home").string()};
  std::filesystem::path root = dir / "top/root";

  std::vector<std::string> walked(const Options& options, std::vector<Error>* errors = nullptr) {
    std::vector<std::string> out;
    walk(
        root, options,
        [&](const Entry& e) {
          out.push_back(e.path.lexically_relative(root).string() + (e.kind == Kind::Dir ? "/" : e.kind == Kind::Symlink ? "@" : ""));
        },
        [&](const Error& e) {
          if (errors) errors->push_back(e);
        });
    return out;
  }
};

TEST_F(Walker, HonoursEachIgnoreSourceAndHiddenEntries) {
  testing::write_text(root / "a.txt", "");
  testing::write_text(root / ".hidden/b.txt", "");
  testing::write_text(root / "by-gitignore.txt", "");
  testing::write_text(root / "by-ignore.txt", "");
  testing::write_text(root / "by-parent.txt", "");
  testing::write_text(root / "by-global.txt", "");
  testing::write_text(root / "sub/by-gitignore.txt", "");
  testing::write_text(root / ".gitignore", "by-gitignore.txt\n");
  testing::write_text(root / ".ignore", "by-ignore.txt\n");
  testing::write_text(dir / "top/.ignore", "by-parent.txt\n");
  testing::write_text(dir / "xdg/git/ignore", "by-global.txt\n");

  Options all;
  // `sub/` is listed although its one file is ignored: a pattern without a slash in the root's
  // file reaches deeper folders too.
  EXPECT_EQ(walked(all), (std::vector<std::string>{"a.txt", "sub/"}));

  Options sessions{.hidden = true, .git_ignore = false};
  // Only the `.gitignore` rules are lifted; the `.ignore`, parent and global files still hide
  // theirs.
  EXPECT_EQ(walked(sessions), (std::vector<std::string>{".gitignore", ".hidden/", ".hidden/b.txt", ".ignore", "a.txt",
                                                         "by-gitignore.txt", "sub/", "sub/by-gitignore.txt"}));
}

TEST_F(Walker, AGlobalExcludesFileFromTheUserConfiguration) {
  testing::write_text(root / "x.jsonl", "");
  testing::write_text(root / "y.txt", "");
  testing::write_text(dir / "home/.gitconfig", "[core]\n\texcludesFile = ~/my-ignore\n");
  testing::write_text(dir / "home/my-ignore", "*.jsonl\n");
  EXPECT_EQ(walked(Options{}), (std::vector<std::string>{"y.txt"}));
}

TEST_F(Walker, RepositoryExcludesAndTheRepositoryBoundary) {
  testing::make_repo(root);
  testing::write_text(root / ".git/info/exclude", "excluded.txt\n");
  testing::write_text(dir / "top/.gitignore", "kept.txt\n");  // above the repository top: not applied
  testing::write_text(root / "excluded.txt", "");
  testing::write_text(root / "kept.txt", "");
  EXPECT_EQ(walked(Options{}), (std::vector<std::string>{"kept.txt"}));
}

TEST_F(Walker, DepthLimitSymlinksAndOverrides) {
  testing::write_text(root / "one.jsonl", "");
  testing::write_text(root / "p/two.jsonl", "");
  testing::write_text(root / "p/s/three.jsonl", "");
  testing::write_text(root / "p/notes.md", "");
  std::filesystem::create_symlink(root / "one.jsonl", root / "link.jsonl");
  std::filesystem::create_directory_symlink(root / "p", root / "plink");

  // `p/s/` has depth 2 and is reported, while `p/s/three.jsonl` would be at 3.
  EXPECT_EQ(walked(Options{.max_depth = 2}),
            (std::vector<std::string>{"link.jsonl@", "one.jsonl", "p/", "p/notes.md", "p/s/", "p/two.jsonl", "plink@"}));

  Options excluding;
  // `add` returns a message on failure, so a false result means the glob was accepted.
  ASSERT_FALSE(excluding.overrides.add("!s"));
  ASSERT_FALSE(excluding.overrides.add("!*.md"));
  EXPECT_EQ(walked(excluding), (std::vector<std::string>{"link.jsonl@", "one.jsonl", "p/", "p/two.jsonl", "plink@"}));

  Options including;
  testing::write_text(root / ".ignore", "one.jsonl\n");
  ASSERT_FALSE(including.overrides.add("*.jsonl"));
  // The override beats `.ignore` for `one.jsonl`. Folders stay although they do not match, or the
  // files below them could not be reached; `plink` goes, since a link does not count as a folder
  // here.
  EXPECT_EQ(walked(including), (std::vector<std::string>{"link.jsonl@", "one.jsonl", "p/", "p/s/", "p/s/three.jsonl",
                                                          "p/two.jsonl"}));
  EXPECT_TRUE(Options{}.overrides.add("[x"));
}

TEST_F(Walker, ReportsWhatItCannotRead) {
  std::vector<Error> errors;
  root = dir / "missing";
  EXPECT_TRUE(walked(Options{}, &errors).empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].where, Error::Where::Folder);

  root = dir / "top/root";
  testing::write_text(root / "f", "");
  // This test makes no repository, so no boundary keeps a `.gitignore` above the root from being
  // read.
  testing::write_text(dir / "top/.gitignore", "[broken\n");
  errors.clear();
  walked(Options{}, &errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].where, Error::Where::IgnoreFileAbove);
}

}  // namespace
}  // namespace velmora::walk
