// The app as main() makes it, on canned answers: it reads the user's own settings file with
// every check, names that file (not a copy) when it cannot, says so in the tray too, and
// leaves the file as it was.
#include "shell/app_state.hpp"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kit/sync_control/bar_model.hpp"
#include "kit/tray/tray_menu_model.hpp"

namespace velmora::bar {
namespace {

// The variables that place the user's files, pointed into a folder of the test while it lives.
class AppStateHome {
 public:
  // The old values are saved before they are overwritten, and the destructor puts them back. The
  // config folder is made here because opening a file for writing does not create its parent
  // folders.
  AppStateHome() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) saved_.emplace_back(name, qgetenv(name));
    qputenv("HOME", QFile::encodeName(folder_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("data"))));
    QDir().mkpath(folder_.filePath(QStringLiteral("config/Velmora")));
    QDir().mkpath(folder_.filePath(QStringLiteral("canned")));
  }
  ~AppStateHome() {
    for (const auto& [name, value] : saved_) qputenv(name, value);
  }
  QString settings() const { return folder_.filePath(QStringLiteral("config/Velmora/VelmoraBar.conf")); }
  QString canned() const { return folder_.filePath(QStringLiteral("canned")); }

 private:
  QTemporaryDir folder_;
  std::vector<std::pair<const char*, QByteArray>> saved_;
};

// Each case writes a settings file, starts the state on it, checks the window's message and the
// tray's line, then compares the file on disk with what was written.
TEST(AppStateOnCannedAnswers, ASettingsFileItCannotUseIsNamedInTheWindowAndTheTray) {
  // 8,388,608 bytes, eight times the limit named in the expected message; resize() reaches it
  // without writing the bytes out.
  constexpr qint64 sparse = 8LL * 1024 * 1024;
  const struct {
    const char* name;
    QByteArray content;
    qint64 size;
    QString said;
  } cases[] = {
      {"junk after good settings", "[General]\nserverURL=https://mine.example\nnot a setting\n", 0,
       QStringLiteral("could not be understood (line 3 is neither a section nor a setting).")},
      {"a large sparse file", "[General]\nserverURL=https://mine.example\n", sparse,
       QStringLiteral("is %1 bytes, over the %2-byte limit (1 MiB).")
           .arg(QLocale().toString(sparse), QLocale().toString(qint64(1024 * 1024)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh home for each case, declared before the state so that the environment still points
    // into it while the state is destroyed.
    const AppStateHome home;
    {
      QFile file(home.settings());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.content) == c.content.size());
      // A size of 0 leaves the file at the length of its content.
      if (c.size) ASSERT_TRUE(file.resize(c.size));
    }
    LaunchOptions options;
    options.apiFixtures = home.canned();
    {
      // The inner scope destroys the state before the file is checked, so a write made during its
      // teardown would be noticed too.
      AppState state(options, {});
      EXPECT_EQ(state.bar().settingsProblem(),
                QStringLiteral("The settings file %1 %2 Velmora is using its default settings and leaves the file as "
                               "it is; changes you make last until Velmora quits.")
                    .arg(home.settings(), c.said));
      state.trayMenu().rebuild();
      const kit::tray::MenuItem* line = kit::tray::findItem(state.trayMenu().menu(), QStringLiteral("settings-problem"));
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->label, u"\u26A0\uFE0E Settings file not read: Velmora is using its defaults");
      EXPECT_TRUE(state.trayMenu().toolTip().contains(u"Settings file not read: Velmora is using its defaults"));
      // Changes a setting on purpose: the checks below would show it if it reached the user's
      // file.
      state.bar().setLiveSync(false);
    }
    QFile file(home.settings());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), c.size ? c.size : c.content.size());
    // Asks for one byte more than was written. The grown file must give a zero byte there, and the
    // short one must end, which shows nothing was appended.
    EXPECT_EQ(file.read(c.content.size() + 1), c.size ? c.content + '\0' : c.content);
  }
}

}  // namespace
}  // namespace velmora::bar
