// The file of kept drafts: one per page, the user's alone, gone with its last draft; what it
// cannot read is said and never written over, and it never writes what it would not read.
#include "kit/wiki/kept_drafts.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace velmora::kit::wiki {
namespace {

// The helper below puts this address in its drafts, and the JSON written by hand further down
// repeats it. The two must stay the same, or the comparisons there fail.
const QString kServer = QStringLiteral("https://brain.test");

// The base version is fixed at 3, so comparing whole drafts also checks that the version survives
// the trip through the file.
KeptDraft draftOf(const QString& workspace, const QString& slug, const QString& text) {
  return {kServer, workspace, slug, text, 3};
}

// A file that will not open gives the same empty array as an empty file, so an empty result alone
// does not tell the two apart.
QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(KeptDrafts, OnePerPageTheUsersAloneAndGoneWithTheLast) {
  QTemporaryDir folder;
  // The folders data/Velmora do not exist in the fresh temporary folder, so the first keep has to
  // make them.
  const KeptDrafts drafts(folder.filePath(QStringLiteral("data/Velmora/wiki-drafts.json")));
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("plan")), std::nullopt);
  // Forgetting a draft that was never kept counts as success, and must not leave an empty file
  // behind.
  ASSERT_TRUE(drafts.forget(kServer, QStringLiteral("A"), QStringLiteral("plan")));
  EXPECT_FALSE(QFile::exists(drafts.path())) << "nothing to forget writes nothing";

  // The three keeps leave two drafts: the same slug in workspaces A and B counts as two pages,
  // while the third has the server, workspace and slug of the first and replaces it.
  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("first"))));
  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("B"), QStringLiteral("plan"), QStringLiteral("other workspace"))));
  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("second \u00e9\n"))));
  // Qt reports the rights of the owner and of the current user as separate flags, so a file
  // private to its owner shows both pairs. Equality also rules out any right for the group or for
  // others.
  EXPECT_EQ(QFile::permissions(drafts.path()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  // The accented letter and the final newline show that the text comes back exactly, neither
  // re-encoded nor trimmed.
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("plan")),
            draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("second \u00e9\n")));
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("other")), std::nullopt);
  EXPECT_EQ(drafts.find(QStringLiteral("https://elsewhere.test"), QStringLiteral("A"), QStringLiteral("plan")),
            std::nullopt);

  // Removing A's draft must leave B's alone, though they share a slug. Only when B's goes too is
  // the file itself removed.
  ASSERT_TRUE(drafts.forget(kServer, QStringLiteral("A"), QStringLiteral("plan")));
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("plan")), std::nullopt);
  EXPECT_TRUE(drafts.find(kServer, QStringLiteral("B"), QStringLiteral("plan")).has_value());
  ASSERT_TRUE(drafts.forget(kServer, QStringLiteral("B"), QStringLiteral("plan")));
  EXPECT_FALSE(QFile::exists(drafts.path()));
}

// A failed ASSERT here returns from this helper only; the test that called it goes on, with the
// failure recorded.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be read at all is said, with where it is, and never written over: the
// next draft kept moves it aside, and from then on the reading says where it went.
TEST(KeptDrafts, AFileItCannotReadIsSaidAndMovedAsideNeverWrittenOver) {
  // Each case has a name for the trace, a function that puts something unreadable at the path, and
  // a piece of text the reported problem must contain.
  const struct {
    const char* name;
    std::function<void(const QString&)> make;
    QString why;
  } cases[] = {
      {"not JSON", [](const QString& path) { writeBytes(path, "{\"drafts\":[{\"slug\":\"plan\"}]} and more"); },
       QStringLiteral("it is not a file of kept changes")},
      {"JSON of another shape", [](const QString& path) { writeBytes(path, "{\"drafts\":{\"plan\":\"mine\"}}"); },
       QStringLiteral("it is not a file of kept changes")},
      {"past the reader's limit",
       [](const QString& path) {
         QFile file(path);  // sparse: costs the disk nothing
         // One byte past the limit, reached by setting the size alone, without writing the
         // content.
         ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(KeptDrafts::maxFileBytes + 1));
       },
       QStringLiteral("it is %1, over").arg(QLocale().toString(KeptDrafts::maxFileBytes + 1) + QStringLiteral(" bytes"))},
      {"a folder in its place", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/x"))); },
       QStringLiteral("it is a folder")},
  };
  // Each round gets its own folder, so a file moved aside in one case is not counted in the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const KeptDrafts drafts(folder.filePath(QStringLiteral("wiki-drafts.json")));
    c.make(drafts.path());
    const QFileInfo before(drafts.path());
    // Content is read only for small ordinary files, which spares loading the oversized one. For
    // that one and the folder the array stays empty, and the checks below rest on size and kind
    // alone.
    const QByteArray bytes = before.isFile() && before.size() < 1024 ? bytesOf(drafts.path()) : QByteArray();

    const KeptDraftsReading reading = drafts.read();
    EXPECT_TRUE(reading.drafts.empty());
    EXPECT_TRUE(reading.problem.contains(QStringLiteral("could not read the unsaved changes it kept in ") + drafts.path()))
        << reading.problem.toStdString();
    EXPECT_TRUE(reading.problem.contains(c.why)) << reading.problem.toStdString();
    // To forget a draft the file would have to be rewritten, so on an unreadable one it must fail
    // and leave the size as it was.
    EXPECT_FALSE(drafts.forget(kServer, QStringLiteral("A"), QStringLiteral("plan")));
    EXPECT_EQ(QFileInfo(drafts.path()).size(), before.size());

    // Keeping, unlike forgetting, succeeds here: the user's text gets a new file once the old one
    // is out of the way.
    ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("mine"))));
    // The filter takes in folders and hidden entries, since what was moved may be a folder.
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("wiki-drafts.json.bad-*")},
                                                            QDir::AllEntries | QDir::Hidden);
    // This has to be an ASSERT, because the next line takes the first entry.
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = folder.filePath(aside[0]);
    EXPECT_EQ(QFileInfo(asidePath).isDir(), before.isDir());
    EXPECT_EQ(QFileInfo(asidePath).size(), before.size());
    if (!bytes.isEmpty()) {
      EXPECT_EQ(bytesOf(asidePath), bytes);
    }
    // A problem does not mean that no drafts came back: this reading has both the new draft and
    // the notice about the old file.
    const KeptDraftsReading after = drafts.read();
    EXPECT_EQ(after.drafts, std::vector{draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("mine"))});
    EXPECT_TRUE(after.problem.contains(QStringLiteral("moved it to ") + asidePath)) << after.problem.toStdString();
  }
}

// Drafts that cannot be read among ones that can: the others are offered, the count is said,
// and every rewrite keeps them as they were.
TEST(KeptDrafts, DraftsItCannotReadStayInTheFileAsTheyAre) {
  QTemporaryDir folder;
  const KeptDrafts drafts(folder.filePath(QStringLiteral("wiki-drafts.json")));
  // The two entries are unreadable in different ways: one is an object without its text, the other
  // is no object at all.
  const nlohmann::json noText{{"server", "https://brain.test"}, {"workspace", "A"}, {"slug", "lost"}};
  const nlohmann::json notADraft = "a line of its own";
  // The readable draft sits between the two unreadable ones, so the later check on what is left
  // also covers their order.
  writeBytes(drafts.path(),
             QByteArray::fromStdString(nlohmann::json{{"drafts",
                                                       {noText,
                                                        {{"server", "https://brain.test"},
                                                         {"workspace", "A"},
                                                         {"slug", "plan"},
                                                         {"text", "mine"},
                                                         {"baseVersion", 3}},
                                                        notADraft}}}
                                           .dump()));
  const KeptDraftsReading reading = drafts.read();
  EXPECT_EQ(reading.drafts, std::vector{draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("mine"))});
  EXPECT_EQ(reading.problem, QStringLiteral("2 of the unsaved changes kept in %1 could not be read; they stay in the file "
                                            "as they are.")
                                 .arg(drafts.path()));

  // One addition and two removals make three rewrites, and the unreadable entries have to come
  // through each of them.
  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("other"), QStringLiteral("more"))));
  ASSERT_TRUE(drafts.forget(kServer, QStringLiteral("A"), QStringLiteral("plan")));
  ASSERT_TRUE(drafts.forget(kServer, QStringLiteral("A"), QStringLiteral("other")));
  const auto left = nlohmann::json::parse(bytesOf(drafts.path()).toStdString());
  // No readable draft is left, yet the file stays, because removing it would lose these two
  // entries. Arrays compare in order, so their order must hold as well.
  EXPECT_EQ(left, (nlohmann::json{{"drafts", {noText, notADraft}}}));
  // A file that is readable in part is rewritten where it stands, not moved aside.
  EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.bad-*")}).isEmpty());
}

// The writer stops where the reader would: a draft that would take the file past the limit is
// not kept, and the file stays as it was, every draft in it still readable.
TEST(KeptDrafts, NeverWritesAFileTheReaderWouldRefuse) {
  QTemporaryDir folder;
  // Two drafts fit and a third does not: three texts of 120 characters come to 360, and the field
  // names and other values around them take the file past 500.
  constexpr qint64 limit = 500;
  const KeptDrafts drafts(folder.filePath(QStringLiteral("wiki-drafts.json")), limit);
  const QString text(120, u'x');
  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("one"), text)));
  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("two"), text)));
  const QByteArray before = bytesOf(drafts.path());
  const auto refused = drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("three"), text));
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().contains(QStringLiteral("over the 500-byte limit"))) << refused.error().toStdString();
  // Comparing every byte shows that the refusal came before anything in the file was changed.
  EXPECT_EQ(bytesOf(drafts.path()), before);
  EXPECT_EQ(drafts.read().drafts.size(), 2u);
  EXPECT_EQ(drafts.read().problem, QString());
}

}  // namespace
}  // namespace velmora::kit::wiki
