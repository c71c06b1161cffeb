// The whole app, ended by SIGTERM (a logout) while the Wiki editor holds changes: it asks
// nothing and keeps them, readable by the user alone. On canned answers it keeps them only
// with its private copies, never in the user's data folder.
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <csignal>

#include "kit/wiki/wiki_model.hpp"
#include "kit/wiki/wiki_pages.hpp"
#include "outside/hostile_home.hpp"
#include "shell/app_shell.hpp"
#include "shell/app_state.hpp"
#include "shell/launch_options.hpp"
#include "whole_app.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

namespace velmora::bar {
namespace {

testing::HostileHome* home = nullptr;

// Every file of that name under `folder`.
QStringList filesNamed(const QString& folder, const QString& name) {
  QStringList found;
  QDirIterator files(folder, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) found << files.next();
  return found;
}

TEST(DraftOnQuit, SigtermKeepsTheUnsavedEditWithoutAsking) {
  const LaunchOptions options = LaunchOptions::parse(
      {QStringLiteral("VelmoraBar"), QStringLiteral("--api-fixtures"), home->fixtures(), QStringLiteral("--open-page"),
       QStringLiteral("plan")});
  AppState state(options, {});
  AppShell shell(state, options);
  kit::wiki::WikiModel* wiki = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        wiki = state.wikiPages().model();
        return wiki->pageSlug() == u"plan";
      },
      20000));
  wiki->beginEdit();
  wiki->setDraft(QStringLiteral("kept on the way out"));

  ::raise(SIGTERM);
  QStringList kept;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        kept = filesNamed(QDir::tempPath(), QStringLiteral("wiki-drafts.json"));
        return !kept.isEmpty();
      },
      10000))
      << "no draft was kept";
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(QFile::permissions(kept[0]), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  QFile file(kept[0]);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray drafts = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("drafts")).toArray();
  ASSERT_EQ(drafts.size(), 1);
  EXPECT_EQ(drafts[0].toObject().value(QStringLiteral("slug")).toString(), u"plan");
  EXPECT_EQ(drafts[0].toObject().value(QStringLiteral("text")).toString(), u"kept on the way out");
  EXPECT_TRUE(filesNamed(qEnvironmentVariable("XDG_DATA_HOME"), QStringLiteral("wiki-drafts.json")).isEmpty())
      << "canned answers wrote into the user's data folder";
  EXPECT_TRUE(wiki->editing()) << "nothing was asked or discarded";
}

}  // namespace
}  // namespace velmora::bar

int main(int argc, char** argv) {
  velmora::bar::testing::HostileHome home;
  // Where the run's private copies go: a folder of this test's, to look into.
  QTemporaryDir temporary;
  qputenv("TMPDIR", temporary.path().toUtf8());
  const velmora::bar::testing::AppProcess process(argv[0], home.fixtures(), QStringLiteral(VELMORA_BUNDLE_FONTS));
  if (!home.prepare(9, QStringLiteral(VELMORA_HOSTILE_TEMPLATES), QStringLiteral(VELMORA_CLI))) return 2;
  velmora::bar::home = &home;

  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
