/*
 * Covers the Exec quoting rules first and then the login item built on them, using real files in
 * temporary folders. The quoting rows are checked in both directions, and the login item tests
 * cover writing and reading back, entries with altered text, and a write that fails. Where
 * desktop-file-validate is installed, it judges the written entries as well.
 */
#include "kit/platform/autostart_login_item.hpp"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/platform/desktop_entry.hpp"

namespace velmora::kit::platform {
namespace {

// ASSERT_TRUE needs a function returning void, and a failure leaves just this helper, not the
// calling test.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(DesktopEntry, ExecQuotingOfAwkwardPaths) {
  struct Case {
    QString argument;
    QString value;  // as it stands after "Exec=" in the file
  };
  // Quoting and value escaping add up. One backslash is doubled inside the quotes and both are
  // doubled again for the file, giving four; a dollar sign gets one backslash, which becomes two.
  // A percent sign is doubled but needs no quotes by itself.
  const Case cases[] = {
      {"/opt/Velmora/bin/VelmoraBar", "/opt/Velmora/bin/VelmoraBar"},
      {"/home/a b/VelmoraBar", "\"/home/a b/VelmoraBar\""},
      {"/home/it's \"x\"/bar", "\"/home/it's \\\\\"x\\\\\"/bar\""},
      {"/home/$USER/`id`/bar", "\"/home/\\\\$USER/\\\\`id\\\\`/bar\""},
      {"/home/100%/bar", "/home/100%%/bar"},
      {"/home/50% off/bar", "\"/home/50%% off/bar\""},
      {"/home/back\\slash/bar", "\"/home/back\\\\\\\\slash/bar\""},
      {"/home/tab\there/bar", "\"/home/tab\\there/bar\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(execValue({c.argument}), c.value) << c.argument.toStdString();
    EXPECT_EQ(execArguments(c.value), QStringList{c.argument}) << c.argument.toStdString();
  }
  EXPECT_EQ(execArguments("\"unclosed"), std::nullopt);
  // A run of spaces separates arguments without making an empty one.
  EXPECT_EQ(execArguments("a  \"b c\" d"), (QStringList{"a", "b c", "d"}));
}

TEST(AutostartLoginItem, WritesAnEntryThatReadsBackAndValidates) {
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  for (const QString& folder : {QStringLiteral("plain"), QStringLiteral("with space"), QStringLiteral("quo\"te's"),
                                QStringLiteral("$HOME"), QStringLiteral("100%"), QStringLiteral("back\\slash"),
                                QStringLiteral("`tick`;&|<>")}) {
    QTemporaryDir config;
    const QString entry = AutostartLoginItem::entryPathIn(config.path());
    // This program is never created, so the match rests on equal path text, and the variant with a
    // 2 added must not match.
    const QString program = config.path() + "/" + folder + "/bin/VelmoraBar";
    AutostartLoginItem item(entry, program);
    EXPECT_FALSE(item.isEnabled()) << folder.toStdString();
    ASSERT_TRUE(item.setEnabled(true)) << folder.toStdString();
    EXPECT_TRUE(item.isEnabled()) << folder.toStdString();
    EXPECT_FALSE(AutostartLoginItem(entry, program + "2").isEnabled()) << "another program";
    if (!validator.isEmpty()) {
      QProcess validate;
      validate.start(validator, {entry});
      ASSERT_TRUE(validate.waitForFinished());
      EXPECT_EQ(validate.exitCode(), 0) << folder.toStdString() << validate.readAllStandardOutput().toStdString();
      EXPECT_TRUE(validate.readAllStandardOutput().trimmed().isEmpty()) << folder.toStdString();
    }
    ASSERT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(item.setEnabled(false)) << "already off";
  }
  // Comes last so that the read-back checks have run before the test is marked as skipped.
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed (scripts/bootstrap installs it)";
}

TEST(AutostartLoginItem, OnOnlyWhenPresentShownAndNamingThisProgram) {
  // Ends inside the main group, so text added by a row belongs to that group until another group
  // header begins.
  const QByteArray base = AutostartLoginItem::entryText("/opt/v/VelmoraBar");
  struct Case {
    const char* name;
    QByteArray text;
    bool on;
  };
  // The length 3 in the garbage row keeps the zero byte, at which a plain literal would end.
  const Case cases[] = {
      {"ours", base, true},
      {"hidden", base + "Hidden=true\n", false},
      {"switched off", QByteArray(base).replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false"),
       false},
      {"another program", AutostartLoginItem::entryText("/usr/bin/other"), false},
      {"keys of another group do not count", base + "[Desktop Action x]\nHidden=true\n", true},
      {"broken quoting", "[Desktop Entry]\nExec=\"/opt/v/VelmoraBar\n", false},
      {"no exec", "[Desktop Entry]\nType=Application\n", false},
      {"garbage", QByteArray("\0\xff\xfe", 3), false},
  };
  for (const Case& c : cases) {
    QTemporaryDir config;
    const QString entry = AutostartLoginItem::entryPathIn(config.path());
    write(entry, c.text);
    EXPECT_EQ(AutostartLoginItem(entry, "/opt/v/VelmoraBar").isEnabled(), c.on) << c.name;
  }
}

TEST(AutostartLoginItem, AFailureIsDescribedAndChangesNothing) {
  QTemporaryDir config;
  // With a plain file named autostart in the way, the entry's folder cannot be made; this fails
  // for the superuser too, unlike a folder without write permission.
  write(config.path() + "/autostart", "a file where the folder should be");
  AutostartLoginItem item(AutostartLoginItem::entryPathIn(config.path()), "/opt/v/VelmoraBar");
  const auto result = item.setEnabled(true);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().contains("app.velmora.bar.desktop")) << result.error().toStdString();
  EXPECT_FALSE(item.isEnabled());
}

}  // namespace
}  // namespace velmora::kit::platform
