// The file of kept drafts: one per page, the user's alone, gone with its last draft, and a
// file it cannot read never written over.
#include "kit/wiki/kept_drafts.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora::kit::wiki {
namespace {

const QString kServer = QStringLiteral("https://brain.test");

KeptDraft draftOf(const QString& workspace, const QString& slug, const QString& text) {
  return {kServer, workspace, slug, text, 3};
}

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(KeptDrafts, OnePerPageTheUsersAloneAndGoneWithTheLast) {
  QTemporaryDir folder;
  const KeptDrafts drafts(folder.filePath(QStringLiteral("data/Velmora/wiki-drafts.json")));
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("plan")), std::nullopt);
  ASSERT_TRUE(drafts.forget(kServer, QStringLiteral("A"), QStringLiteral("plan")));
  EXPECT_FALSE(QFile::exists(drafts.path())) << "nothing to forget writes nothing";

  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("first"))));
  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("B"), QStringLiteral("plan"), QStringLiteral("other workspace"))));
  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("second \u00e9\n"))));
  EXPECT_EQ(QFile::permissions(drafts.path()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("plan")),
            draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("second \u00e9\n")));
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("other")), std::nullopt);
  EXPECT_EQ(drafts.find(QStringLiteral("https://elsewhere.test"), QStringLiteral("A"), QStringLiteral("plan")),
            std::nullopt);

  ASSERT_TRUE(drafts.forget(kServer, QStringLiteral("A"), QStringLiteral("plan")));
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("plan")), std::nullopt);
  EXPECT_TRUE(drafts.find(kServer, QStringLiteral("B"), QStringLiteral("plan")).has_value());
  ASSERT_TRUE(drafts.forget(kServer, QStringLiteral("B"), QStringLiteral("plan")));
  EXPECT_FALSE(QFile::exists(drafts.path()));
}

TEST(KeptDrafts, AFileItCannotReadIsMovedAsideNeverWrittenOver) {
  QTemporaryDir folder;
  const KeptDrafts drafts(folder.filePath(QStringLiteral("wiki-drafts.json")));
  const QByteArray foreign = "{\"drafts\":[{\"slug\":\"plan\"}]} and more";
  {
    QFile file(drafts.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(foreign);
  }
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("plan")), std::nullopt);
  EXPECT_FALSE(drafts.forget(kServer, QStringLiteral("A"), QStringLiteral("plan")));
  EXPECT_EQ(bytesOf(drafts.path()), foreign);

  ASSERT_TRUE(drafts.keep(draftOf(QStringLiteral("A"), QStringLiteral("plan"), QStringLiteral("mine"))));
  const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("wiki-drafts.json.bad-*")});
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(bytesOf(folder.filePath(aside[0])), foreign);
  EXPECT_EQ(drafts.find(kServer, QStringLiteral("A"), QStringLiteral("plan"))->text, u"mine");
}

}  // namespace
}  // namespace velmora::kit::wiki
