// The opt-in argument lists run by the real program, from the home folder as a desktop
// launch does: folders named like options are the folders changed, and nothing else is.
#include "kit/sync_control/opt_in_commands.hpp"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/cli/allow_command.hpp"

namespace velmora::kit::sync_control {
namespace {

class OptInListsThroughTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    for (const char* folder : {"-h", "--detail=full", "plain"}) ASSERT_TRUE(QDir(home_.path()).mkdir(QLatin1String(folder)));
    // The runner starts every child in the home folder.
    qputenv("HOME", home_.path().toUtf8());
  }
  void TearDown() override { qputenv("HOME", homeBefore_); }

  // The program's exit status for `arguments`.
  int run(const std::expected<QStringList, QString>& arguments) {
    EXPECT_TRUE(arguments) << arguments.error().toStdString();
    if (!arguments) return -1;
    const cli::Environment environment{{u"HOME"_qs, home_.path()}, {u"PATH"_qs, u"/usr/bin:/bin"_qs},
                                       {u"VELMORA_NO_KEYCHAIN"_qs, u"1"_qs}};
    const auto result = QCoro::waitFor(
        cli::CLIRunner::run(QStringLiteral(VELMORA_BIN), *arguments, environment, std::make_shared<cli::CLIProcess>()));
    EXPECT_TRUE(result);
    if (!result) return -1;
    EXPECT_EQ(result->status, 0) << arguments->join(u' ').toStdString() << ": " << result->standardError.toStdString();
    return result->status;
  }

  // The opt-in file as the program left it.
  QJsonObject optIn() const {
    QFile file(home_.filePath(u".config/velmora/logs-allow.json"_qs));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }

  QString in(const char* folder) const { return home_.filePath(QLatin1String(folder)); }

  QByteArray homeBefore_ = qgetenv("HOME");
  QTemporaryDir home_;
};

std::expected<QStringList, QString> allowed(const QString& path, const QString& workspace) {
  const auto arguments = cli::AllowCommand::allowArguments(path, workspace, std::nullopt);
  if (!arguments) return std::unexpected(arguments.error().description());
  return *arguments;
}

TEST_F(OptInListsThroughTheProgram, EachListChangesOnlyTheFolderItNames) {
  // Relative names, as the program reads them from the home folder it runs in.
  run(allowed(u"--detail=full"_qs, u"ws1"_qs));
  run(allowed(u"-h"_qs, u"ws1"_qs));
  EXPECT_EQ(optIn().value(u"allowed"_qs).toVariant().toStringList(), (QStringList{in("--detail=full"), in("-h")}));
  EXPECT_EQ(optIn().value(u"workspace"_qs).toObject().value(in("-h")).toString(), u"ws1");

  run(workspaceArguments(u"-h"_qs, u"default"_qs));
  EXPECT_EQ(optIn().value(u"workspace"_qs).toObject().value(in("-h")).toString(), u"default");
  EXPECT_EQ(optIn().value(u"workspace"_qs).toObject().value(in("--detail=full")).toString(), u"ws1");

  run(cli::AllowCommand::denyArguments(u"--detail=full"_qs));
  EXPECT_EQ(optIn().value(u"allowed"_qs).toVariant().toStringList(), QStringList{in("-h")});

  run(defaultWorkspaceArguments(u"ws2"_qs));
  EXPECT_EQ(optIn().value(u"default_workspace"_qs).toString(), u"ws2");
  EXPECT_FALSE(optIn().value(u"allowed"_qs).toVariant().toStringList().contains(home_.path()));
}

}  // namespace
}  // namespace velmora::kit::sync_control
