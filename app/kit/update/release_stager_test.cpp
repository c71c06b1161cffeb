/*
 * Runs stageRelease on real gzip tarballs written to a temporary folder. The fixture's stage()
 * writes a list of entries as a tarball and stages it as version 1.3.0, while releaseTree supplies
 * a complete release that each test extends or damages. Two tests expect success and inspect the
 * folder on disk, a table of cases pins the exact refusal for each kind of bad release, and the
 * last test passes a file that is no archive.
 */
#include "kit/update/release_stager.hpp"
#include "kit/update/testing/release_kit.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace velmora::kit::update {
namespace {

using kit::testing::linksClimbingOut;
using kit::testing::releaseTree;
using kit::testing::TarEntry;
using Type = TarEntry::Type;

class ReleaseStagerTest : public ::testing::Test {
 protected:
  // Stages the entries as version 1.3.0, so a tree built for another version has to be refused. A
  // failed write of the tarball is only recorded, and staging is still tried on whatever is there.
  std::expected<QString, StageRefusal> stage(const std::vector<TarEntry>& entries, StageLimits limits = {}) {
    EXPECT_TRUE(kit::testing::writeTarball(tarball_, entries));
    return stageRelease(tarball_, staging_, QStringLiteral("1.3.0"), limits);
  }

  // Has to stay the first member: members are initialised in declaration order, and both paths
  // below are built from it.
  QTemporaryDir dir_;
  QString tarball_ = dir_.filePath(QStringLiteral("Velmora-linux-x86_64.tar.gz"));
  // Only a path, not created here, because stageRelease makes the folder itself. It lies directly
  // in dir_, so an entry "Velmora/../evil" written unchecked would land at dir_/evil, where the
  // refusal test looks.
  QString staging_ = dir_.filePath(QStringLiteral(".Velmora.update-1"));
};

TEST_F(ReleaseStagerTest, StagesTheTopFolderAndGivesTheDigestOfItsList) {
  // No entry names the folder share/, so staging has to provide the missing parent of share/link.
  // The library asks for mode 06755 to show which bits survive.
  const auto tree = releaseTree("1.3.0", "#!/bin/sh\n",
                                {{"Velmora/lib/", Type::Folder}, {"Velmora/lib/libx.so.1", Type::File, "lib", "", 06755},
                                 {"Velmora/lib/libx.so", Type::Symlink, "", "libx.so.1"},
                                 {"Velmora/share/link", Type::Symlink, "", "../lib/libx.so.1"}});
  const auto digest = stage(tree);
  ASSERT_TRUE(digest) << static_cast<int>(digest.error());
  // With no unlisted entries the last entry is SHA256SUMS, whose own digest is what stageRelease
  // returns.
  const std::string sums = tree.back().body;
  EXPECT_EQ(digest->toStdString(), kit::testing::sha256Hex(sums));
  EXPECT_TRUE(QFileInfo(staging_ + u"/bin/VelmoraBar"_qs).isExecutable());
  EXPECT_EQ(QFileInfo(staging_ + u"/lib/libx.so"_qs).symLinkTarget(), staging_ + u"/lib/libx.so.1"_qs);
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(staging_ + u"/lib/libx.so.1"_qs).constData(), &status), 0);
  // 06755 without the set-user-id and set-group-id bits (06000) leaves 0755. The mask 07777 keeps
  // those bits in the comparison, where 0777 would hide them.
  EXPECT_EQ(status.st_mode & 07777, 0755u) << "set-id bits dropped";
  ASSERT_EQ(::stat(QFile::encodeName(staging_).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(ReleaseStagerTest, LinksThatLeadThroughOtherLinksStageWhileTheyStayInside) {
  // The links come in reverse order of need: share/chained goes through current, which goes
  // through lib/libx.so, and each is given before the link it relies on. A link can therefore only
  // be judged once all entries are known. The path resolves as current/libx.so, lib/libx.so,
  // lib/libx.so.1.
  const auto tree = releaseTree("1.3.0", "#!/bin/sh\n",
                                {{"Velmora/lib/", Type::Folder}, {"Velmora/lib/libx.so.1", Type::File, "lib"}},
                                {{"Velmora/share/chained", Type::Symlink, "", "../current/libx.so"},
                                 {"Velmora/current", Type::Symlink, "", "./lib/../lib"},
                                 {"Velmora/lib/libx.so", Type::Symlink, "", "libx.so.1"}});
  ASSERT_TRUE(stage(tree));
  EXPECT_EQ(QFileInfo(staging_ + u"/share/chained"_qs).canonicalFilePath(),
            QFileInfo(staging_ + u"/lib/libx.so.1"_qs).canonicalFilePath());
}

TEST_F(ReleaseStagerTest, RefusesWhatCouldEscapeOrDoesNotMatch) {
  // Extra entries go after SHA256SUMS and are not listed in it; `listed` below puts them in the
  // list. A plain file added here would at best end as SumsMismatch, so expecting Unsafe shows
  // that the entry itself was refused.
  const auto with = [](std::vector<TarEntry> extra) { return releaseTree("1.3.0", "app", {}, extra); };
  const auto listed = [](std::vector<TarEntry> extra) { return releaseTree("1.3.0", "app", extra); };
  std::vector<TarEntry> changed = releaseTree("1.3.0", "app");
  // Index 2 is the program in releaseTree. SHA256SUMS already holds the digest of the old body, so
  // the two now differ.
  changed[2].body = "changed after listing";
  std::vector<TarEntry> noProgram = releaseTree("1.3.0", "app");
  // SHA256SUMS still lists the removed program, yet the case expects WrongApp: the program has to
  // be looked for before the sums are compared.
  noProgram.erase(noProgram.begin() + 2);
  const struct {
    const char* what;
    std::vector<TarEntry> entries;
    StageRefusal refusal;
    StageLimits limits = {};
  } cases[] = {
      {"a name with ..", with({{"Velmora/../evil", Type::File, "x"}}), StageRefusal::Unsafe},
      {"an absolute name", with({{"/tmp/evil", Type::File, "x"}}), StageRefusal::Unsafe},
      {"outside the top folder", with({{"Other/file", Type::File, "x"}}), StageRefusal::Unsafe},
      {"a link leaving the tree", with({{"Velmora/bin/out", Type::Symlink, "", "../../outside"}}), StageRefusal::Unsafe},
      {"an absolute link", with({{"Velmora/bin/out", Type::Symlink, "", "/etc/passwd"}}), StageRefusal::Unsafe},
      {"a chain of links climbing out", with(linksClimbingOut()), StageRefusal::Unsafe},
      {"a link a later link leads out",
       with({{"Velmora/out", Type::Symlink, "", "up/../etc/passwd"}, {"Velmora/up", Type::Symlink, "", "."}}),
       StageRefusal::Unsafe},
      {"a link leading nowhere", with({{"Velmora/gone", Type::Symlink, "", "bin/missing"}}), StageRefusal::Unsafe},
      {"a loop of links", with({{"Velmora/a", Type::Symlink, "", "b"}, {"Velmora/b", Type::Symlink, "", "a"}}),
       StageRefusal::Unsafe},
      {"writing through a link", with({{"Velmora/up", Type::Symlink, "", "bin"}, {"Velmora/up/x", Type::File, "x"}}),
       StageRefusal::Unsafe},
      {"a hard link", with({{"Velmora/bin/again", Type::Hardlink, "", "Velmora/bin/VelmoraBar"}}), StageRefusal::Unsafe},
      {"a device node", with({{"Velmora/null", Type::Device}}), StageRefusal::Unsafe},
      {"a FIFO", with({{"Velmora/pipe", Type::Fifo}}), StageRefusal::Unsafe},
      {"a name given twice", with({{"Velmora/bin/VelmoraBar", Type::File, "again"}}), StageRefusal::Unsafe},
      {"too many entries", listed({}), StageRefusal::OverCap, {.maxEntries = 4}},
      {"too many bytes", listed({{"Velmora/big", Type::File, std::string(4096, 'b')}}), StageRefusal::OverCap,
       {.maxBytes = 4000}},
      {"another app", releaseTree("1.3.0", "app", {}, {}, "app.other"), StageRefusal::WrongApp},
      {"no program", noProgram, StageRefusal::WrongApp},
      {"another version", releaseTree("1.2.9", "app"), StageRefusal::VersionMismatch},
      {"a broken manifest", listed({}), StageRefusal::WrongApp},
      {"a file missing from the list", with({{"Velmora/extra", Type::File, "x"}}), StageRefusal::SumsMismatch},
      {"a file differing from the list", changed, StageRefusal::SumsMismatch},
  };
  // The limits sit just below what their trees need: a plain tree has five entries against a cap
  // of 4, and one file of 4096 bytes exceeds a cap of 4000.
  for (const auto& c : cases) {
    std::vector<TarEntry> entries = c.entries;
    // Index 3 is the manifest, cut off here in mid-object. Its digest no longer matches either, so
    // WrongApp also pins that the manifest is read before the sums.
    if (std::string_view(c.what) == "a broken manifest") entries[3].body = "{\"id\": \"app.velmora.bar\",";
    const auto staged = stage(entries, c.limits);
    ASSERT_FALSE(staged) << c.what;
    EXPECT_EQ(staged.error(), c.refusal) << c.what;
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(u"evil"_qs))) << c.what;
    // Clears what a refused run left behind, as the caller must, so that the next case starts
    // without a staging folder.
    QDir(staging_).removeRecursively();
  }
}

TEST_F(ReleaseStagerTest, AFileThatIsNoTarballCannotBeOpened) {
  QFile file(tarball_);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a tarball at all");
  file.close();
  const auto staged = stageRelease(tarball_, staging_, u"1.3.0"_qs);
  ASSERT_FALSE(staged);
  EXPECT_EQ(staged.error(), StageRefusal::Unreadable);
}

}  // namespace
}  // namespace velmora::kit::update
