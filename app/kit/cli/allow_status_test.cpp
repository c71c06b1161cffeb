/*
 * Feeds short JSON texts and temporary files through the status and opt-in file readers and checks
 * the rows, paths and errors that come out. The row tests share a helper that parses one status
 * line and joins it into projects. Only the last test touches the disk, in a temporary folder that
 * is removed when the test ends.
 */
#include "kit/cli/allow_status.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::cli {
namespace {

// A parse failure is recorded with its line, but the helper still returns an empty list. Callers
// therefore assert the row count before they index into it.
std::vector<SyncedProject> projects(const char* line) {
  auto status = AllowStatus::parse(QByteArray(line));
  EXPECT_TRUE(status.has_value()) << line;
  return status ? status->projects() : std::vector<SyncedProject>{};
}

TEST(AllowStatusProjects, OnlyAllowedGivesDefaultRows) {
  // The repeated "/w/a" must give a third row, since duplicates are kept.
  const auto rows = projects("{\"allowed\":[\"/w/a\",\"/w/b\",\"/w/a\"]}");
  ASSERT_EQ(rows.size(), 3u);
  // Whole-row equality also proves that the optional fields are empty and that there are no nested
  // repos.
  EXPECT_EQ(rows[0], SyncedProject::rootOnly(QStringLiteral("/w/a")));
  EXPECT_EQ(rows[2].path, u"/w/a");
  EXPECT_EQ(rows[1].effective, u"default");
}

TEST(AllowStatusProjects, EffectiveFallsBackToExplicitThenDefault) {
  // The cases walk down the fallback: explicit alone decides, a reported effective value overrides
  // it while the explicit one stays visible, and a null explicit entry leaves "default".
  const struct {
    const char* line;
    const char* effective;
    std::optional<QString> explicitWorkspace;
  } cases[] = {
      {"{\"allowed\":[\"/r\"],\"workspace_explicit\":{\"/r\":\"team-a\"}}", "team-a", QStringLiteral("team-a")},
      {"{\"allowed\":[\"/r\"],\"workspace_explicit\":{\"/r\":\"team-a\"},\"workspace_effective\":{\"/r\":\"default\"}}",
       "default", QStringLiteral("team-a")},
      {"{\"allowed\":[\"/r\"],\"workspace_explicit\":{\"/r\":null}}", "default", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto rows = projects(c.line);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].effective, QString::fromLatin1(c.effective)) << c.line;
    EXPECT_EQ(rows[0].explicitWorkspace, c.explicitWorkspace) << c.line;
  }
}

TEST(AllowStatusProjects, CarriesRoutingDetailsOfItsRoot) {
  // Each map uses the key "/r" so that the entries land in the same row. "config", "changed" and
  // "workspace" must decode too, though no row field is filled from them.
  const auto rows = projects(
      "{\"allowed\":[\"/r\"],\"route_reason\":{\"/r\":\"route x\"},\"explicit_from\":{\"/r\":\"/\"},\"repo_top\":{"
      "\"/r\":null},\"detail\":{\"/r\":\"full\"},\"repos\":{\"/r\":[{\"path\":\"/r/v\",\"effective\":\"ws\"}]},"
      "\"config\":\"/c\",\"changed\":true,\"workspace\":{\"/r\":\"w\"}}");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].routeReason, QStringLiteral("route x"));
  EXPECT_EQ(rows[0].inheritedFrom, QStringLiteral("/"));
  // The entry is present but null, which must read the same as a missing one.
  EXPECT_EQ(rows[0].repoTop, std::nullopt);
  EXPECT_EQ(rows[0].detail, QStringLiteral("full"));
  ASSERT_EQ(rows[0].nested.size(), 1u);
  EXPECT_EQ(rows[0].nested[0], (NestedRepo{QStringLiteral("/r/v"), QStringLiteral("ws"), std::nullopt}));
}

TEST(AllowStatusParse, NeedsAllowedAndTypedValues) {
  // In turn: no allowed list, a number where a path belongs, a nested repo without "effective",
  // and text where a boolean belongs. The last two show that a bad optional field fails the whole
  // answer.
  const char* bad[] = {"{}", "{\"allowed\":[1]}", "{\"allowed\":[],\"repos\":{\"/r\":[{\"path\":\"/x\"}]}}",
                       "{\"allowed\":[],\"changed\":\"yes\"}"};
  for (const char* line : bad) EXPECT_FALSE(AllowStatus::parse(line)) << line;
}

TEST(SyncedProjectPaths, PinActionDisplayPathAndName) {
  const SyncedProject project = SyncedProject::rootOnly(QStringLiteral("/w/app"));
  EXPECT_EQ(project.pinAction(QStringLiteral("/w/app")), SyncedProject::PinAction::AllowedRoot);
  EXPECT_EQ(project.pinAction(QStringLiteral("/w/app/vendor/lib")), SyncedProject::PinAction::NestedCheckout);
  EXPECT_EQ(project.pinAction(QStringLiteral("/w")), SyncedProject::PinAction::Refused);
  // Shares the text "/w/app" with the root but is a sibling folder, so a bare prefix test would
  // wrongly call it nested.
  EXPECT_EQ(project.pinAction(QStringLiteral("/w/app-old")), SyncedProject::PinAction::Refused);
  EXPECT_EQ(project.name(), u"app");
  // A trailing slash must not give an empty name, and the root folder is named by its slash.
  EXPECT_EQ(SyncedProject::rootOnly(QStringLiteral("/w/app/")).name(), u"app");
  EXPECT_EQ(SyncedProject::rootOnly(QStringLiteral("/")).name(), u"/");

  const QString home = QStringLiteral("/home/me");
  EXPECT_EQ(SyncedProject::rootOnly(home).displayPath(home), u"~");
  EXPECT_EQ(SyncedProject::rootOnly(QStringLiteral("/home/me/code/app")).displayPath(home), u"~/code/app");
  // "/home/meg" begins with the text of the home folder without being inside it, so the path stays
  // whole.
  EXPECT_EQ(SyncedProject::rootOnly(QStringLiteral("/home/meg/app")).displayPath(home), u"/home/meg/app");
}

TEST(AllowlistLocationPath, UsesXdgConfigHomeWhenAbsolute) {
  const QString home = QStringLiteral("/home/me");
  // A variable that is set but empty counts as unset.
  EXPECT_EQ(AllowlistLocation::path({{QStringLiteral("XDG_CONFIG_HOME"), QString()}}, home),
            u"/home/me/.config/velmora/logs-allow.json");
  // The trailing slash of "/x/" must not be doubled in the joined path.
  EXPECT_EQ(AllowlistLocation::path({{QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/x/")}}, home),
            u"/x/velmora/logs-allow.json");
  EXPECT_EQ(AllowlistLocation::path({{QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("rel")}}, home),
            u"/home/me/.config/velmora/logs-allow.json");  // a relative value is ignored, as the CLI does
  EXPECT_EQ(AllowlistLocation::path({{QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("./x")}}, home),
            u"/home/me/.config/velmora/logs-allow.json");
  EXPECT_EQ(AllowlistLocation::path({}, home), u"/home/me/.config/velmora/logs-allow.json");
}

TEST(AllowlistFileParse, ReadsVersionsOneAndTwoOnly) {
  // "routes" and "default_workspace" are keys the reader doesn't ask for, and they must not make
  // the file fail.
  const auto two = AllowlistFile::parse(
      "{\"version\":2,\"allowed\":[\"/a\",\"/b\"],\"routes\":[{\"x\":1}],\"default_workspace\":\"w\"}");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->allowed, (std::vector<QString>{QStringLiteral("/a"), QStringLiteral("/b")}));
  // Versions 3 and 0 lie just outside the supported range on either side, and the error carries
  // the number found.
  EXPECT_EQ(AllowlistFile::parse("{\"version\":3,\"allowed\":[]}").error(),
            CLIOutputError::unsupportedAllowlistVersion(3));
  EXPECT_EQ(AllowlistFile::parse("{\"version\":0,\"allowed\":[]}").error(),
            CLIOutputError::unsupportedAllowlistVersion(0));
  // A version given as text is a decoding error, not an unsupported version, because no number was
  // read.
  EXPECT_EQ(AllowlistFile::parse("{\"version\":\"1\",\"allowed\":[]}").error(), CLIOutputError::decoding());
  EXPECT_EQ(AllowlistFile::parse("{\"version\":1}").error(), CLIOutputError::decoding());
}

TEST(AllowlistLocationRead, MissingFileListsNoneAndAFolderFails) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto missing = AllowlistLocation::read(dir.filePath(QStringLiteral("none.json")));
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->empty());

  // The folder exists, so it gets past the missing-file case and has to fail as something other
  // than a regular file.
  const auto folder = AllowlistLocation::read(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind, AllowlistReadError::Kind::FileSystem);

  QFile file(dir.filePath(QStringLiteral("logs-allow.json")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"version\":1,\"allowed\":[\"/b\",\"/a\",\"/b\"]}");
  // Closing writes out the buffered bytes; read() opens the path separately and could otherwise
  // see an empty file.
  file.close();
  const auto roots = AllowlistLocation::read(file.fileName());
  ASSERT_TRUE(roots);
  EXPECT_EQ(roots->size(), 3u);
  // "/b" coming first shows that the file's order is kept and not sorted.
  EXPECT_EQ(roots->front(), u"/b");
}

}  // namespace
}  // namespace velmora::kit::cli
