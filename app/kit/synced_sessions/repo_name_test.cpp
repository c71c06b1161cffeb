/*
 * Checks how a repository path turns into a display name and how a ".git" entry is recognised. The
 * naming cases share one table and a fake root predicate that also records each folder it is asked
 * about, so one run checks both the name and the folders left alone. The ".git" test builds real
 * folders in a temporary directory.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/synced_sessions/repo_name.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace velmora::kit::sessions {
namespace {

TEST(RepoName, ShortNames) {
  const QString home = u"/Users/me"_qs;
  const struct {
    const char* repo;
    std::set<QString> roots;
    const char* shown;
  } cases[] = {
      {"~", {}, "(home)"},
      {"/Users/me", {}, "(home)"},
      {"/Users/me/", {}, "(home)"},
      {"", {}, "(unknown)"},
      {"/", {u"/"_qs}, "/"},
      {"~/code/app/pkg", {u"/Users/me/code/app"_qs}, "app"},
      {"~/code/app/pkg", {}, "pkg"},
      {"~/code/app/pkg/", {}, "pkg"},
      {"/srv/work/tool", {}, "tool"},
      {"/srv/work/tool", {u"/srv"_qs}, "srv"},
      {"/srv/work/tool", {u"/"_qs}, "tool"},
      {"~/code", {u"/Users/me"_qs}, "code"},
      {"relative/dir", {u"relative"_qs}, "relative"},
  };
  for (const auto& c : cases) {
    std::set<QString> asked;
    const QString shown = RepoName::display(QString::fromUtf8(c.repo), home, [&](const QString& folder) {
      asked.insert(folder);
      return c.roots.contains(folder);
    });
    EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.repo;
    // Neither the home folder nor "/" may be asked about, since a repository there would lend its
    // name to whatever lies below. So "~/code" stays "code" although "/Users/me" is listed as a
    // root.
    EXPECT_FALSE(asked.contains(home)) << c.repo;
    EXPECT_FALSE(asked.contains(u"/"_qs)) << c.repo;
  }
}

TEST(RepoName, GitEntryAsFolderOrFile) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(u"a/.git"_qs));
  QDir().mkpath(dir.filePath(u"b"_qs));
  QFile(dir.filePath(u"b/.git"_qs)).open(QIODevice::WriteOnly);
  QDir().mkpath(dir.filePath(u"c"_qs));
  EXPECT_TRUE(RepoName::hasGitEntry(dir.filePath(u"a"_qs)));
  EXPECT_TRUE(RepoName::hasGitEntry(dir.filePath(u"b"_qs)));
  EXPECT_FALSE(RepoName::hasGitEntry(dir.filePath(u"c"_qs)));
}

}  // namespace
}  // namespace velmora::kit::sessions
