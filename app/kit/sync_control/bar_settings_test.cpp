#include "kit/sync_control/bar_settings.hpp"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/cli/cli_environment.hpp"
#include "kit/sync_control/server_address.hpp"

namespace velmora::kit::bar {
namespace {

TEST(BarSettingsFlag, AFreshUserHasLiveSyncAndNotificationsOn) {
  QTemporaryDir folder;
  const BarSettings settings(folder.filePath(QStringLiteral("s.conf")));
  EXPECT_FALSE(settings.flag(SettingKey::autoSync));
  EXPECT_TRUE(settings.flag(SettingKey::liveSync));
  EXPECT_FALSE(settings.flag(SettingKey::paused));
  EXPECT_TRUE(settings.flag(SettingKey::notifications));
  EXPECT_EQ(settings.serverURLText(), cli::CLIEnvironment::defaultAPIURL());
  EXPECT_EQ(settings.cliPath(), std::nullopt);
}

TEST(BarSettingsFlag, AValueOfTheWrongTypeReadsAsTheDefaultAndStaysInTheFile) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("s.conf"));
  {
    QSettings raw(path, QSettings::IniFormat);
    raw.setValue(QStringLiteral("liveSync"), QStringLiteral("sometimes"));
    raw.setValue(QStringLiteral("paused"), QStringLiteral("maybe"));
    raw.setValue(QStringLiteral("serverURL"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    raw.setValue(QStringLiteral("cliPath"), 42);
  }
  const BarSettings settings(path);
  EXPECT_TRUE(settings.flag(SettingKey::liveSync));
  EXPECT_FALSE(settings.flag(SettingKey::paused));
  EXPECT_EQ(settings.serverURLText(), cli::CLIEnvironment::defaultAPIURL());
  EXPECT_EQ(settings.cliPath(), std::nullopt);
  const QSettings raw(path, QSettings::IniFormat);
  EXPECT_EQ(raw.value(QStringLiteral("liveSync")).toString(), u"sometimes");
  EXPECT_EQ(raw.value(QStringLiteral("serverURL")).toStringList().size(), 2);
}

TEST(BarSettingsWrite, StoresWhatIsSetAsTypedAndForgetsARemovedPath) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("s.conf"));
  {
    BarSettings settings(path);
    settings.setFlag(SettingKey::liveSync, false);
    settings.setServerURLText(QStringLiteral("  https://brain.example, /x  "));
    settings.setCLIPath(QStringLiteral("/opt/velmora"));
    settings.removeCLIPath();
  }
  const BarSettings settings(path);
  EXPECT_FALSE(settings.flag(SettingKey::liveSync));
  EXPECT_EQ(settings.serverURLText(), u"  https://brain.example, /x  ");
  EXPECT_EQ(settings.cliPath(), std::nullopt);
}

TEST(BarServerAddress, UsesTheTrimmedTextWhenItIsAURLWithAScheme) {
  const QUrl fallback(cli::CLIEnvironment::defaultAPIURL());
  struct Case {
    QString typed;
    QUrl used;
    bool problem;
  };
  const Case cases[] = {
      {QStringLiteral(" \thttps://brain.example/api\t "), QUrl(QStringLiteral("https://brain.example/api")), false},
      {QStringLiteral("http://127.0.0.1:8080"), QUrl(QStringLiteral("http://127.0.0.1:8080")), false},
      {QString(), fallback, true},
      {QStringLiteral("   "), fallback, true},
      {QStringLiteral("brain.example"), fallback, true},
      {QStringLiteral("https://bad host/"), fallback, true},
  };
  for (const Case& c : cases) {
    const ServerAddress address = serverAddress(c.typed);
    EXPECT_EQ(address.url, c.used) << c.typed.toStdString();
    EXPECT_EQ(address.problem.has_value(), c.problem) << c.typed.toStdString();
  }
  EXPECT_EQ(serverAddress(QStringLiteral("brain.example")).problem,
            QStringLiteral("\u201Cbrain.example\u201D is not a server address; using %1.").arg(fallback.toString()));
}

TEST(BarServerAddress, BuildsTheWebAddresses) {
  struct Case {
    QString server;
    QString root;
    QString sessions;
    bool web;
  };
  const Case cases[] = {
      {QStringLiteral("https://brain.example"), QStringLiteral("https://brain.example/"),
       QStringLiteral("https://brain.example/wiki.html?view=sessions"), true},
      {QStringLiteral("https://brain.example/team/"), QStringLiteral("https://brain.example/team/"),
       QStringLiteral("https://brain.example/team/wiki.html?view=sessions"), true},
      {QStringLiteral("http://localhost:9000/api"), QStringLiteral("http://localhost:9000/api/"),
       QStringLiteral("http://localhost:9000/api/wiki.html?view=sessions"), true},
      {QStringLiteral("file:///etc/passwd"), QStringLiteral("file:///etc/passwd/"),
       QStringLiteral("file:///etc/passwd/wiki.html?view=sessions"), false},
  };
  for (const Case& c : cases) {
    const QUrl server(c.server);
    EXPECT_EQ(webRoot(server).toString(), c.root);
    EXPECT_EQ(sessionsURL(server).toString(), c.sessions);
    EXPECT_EQ(isWebAddress(server), c.web) << c.server.toStdString();
  }
}

}  // namespace
}  // namespace velmora::kit::bar
