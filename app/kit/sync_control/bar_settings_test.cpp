/*
 * Checks the settings against real INI files, each in a temporary folder of its own that is
 * deleted with the test. The tests cover an absent file, values of the wrong type, and values
 * written by one object and read by another. Raw QSettings objects stand beside the class where a
 * test must plant or inspect what the class itself would not write or return.
 */
#include "kit/sync_control/bar_settings.hpp"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/cli/cli_environment.hpp"

namespace velmora::kit::sync_control {
namespace {

TEST(BarSettingsFlag, AFreshUserHasLiveSyncAndNotificationsOn) {
  QTemporaryDir folder;
  // The file does not exist yet, so each read below takes the path for a missing key.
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
    // Lives only inside this block: its destructor writes out pending changes before the settings
    // under test open the same path.
    QSettings raw(path, QSettings::IniFormat);
    // Neither this word nor the next reads as a flag. One key defaults to on and the other to off,
    // so a fallback that gave the same answer for both would fail.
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
  // Opened after the reads above, to show that falling back to a default did not overwrite or
  // remove the bad values.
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
    // An unquoted comma in an INI value makes a list, which the class would refuse as not text.
    // The comma and the outer spaces check that the address comes back as one string, untrimmed.
    settings.setServerURLText(QStringLiteral("  https://brain.example, /x  "));
    settings.setCLIPath(QStringLiteral("/opt/velmora"));
    // Removal leaves no key at all, so the later read gives nullopt; storing an empty path would
    // give an empty string instead.
    settings.removeCLIPath();
  }
  const BarSettings settings(path);
  EXPECT_FALSE(settings.flag(SettingKey::liveSync));
  EXPECT_EQ(settings.serverURLText(), u"  https://brain.example, /x  ");
  EXPECT_EQ(settings.cliPath(), std::nullopt);
}

}  // namespace
}  // namespace velmora::kit::sync_control
