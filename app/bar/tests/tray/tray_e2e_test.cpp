// The built app on a private session bus and an X server, as the desktop sees it: its tray
// item, that item's menu, its window, its notifications, its exit.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "fake_desktop.hpp"
#include "fake_xembed_tray.hpp"
#include "tray_end_to_end.hpp"

namespace velmora::bar::testing {
namespace {

// Processes whose parent is `pid`.
QList<qint64> childrenOf(qint64 pid) {
  QList<qint64> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 candidate = entry.toLongLong(&number);
    if (!number) continue;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(candidate));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1].toLongLong() == pid) children.append(candidate);
  }
  return children;
}

bool alive(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0; }

// The GL drivers a process has loaded (Mesa's and others' "<name>_dri.so").
QStringList glDriversOf(qint64 pid) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  if (!maps.open(QIODevice::ReadOnly)) return {};
  QStringList drivers;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
    if (line.contains('/') && path.endsWith(QStringLiteral("_dri.so")) && !drivers.contains(path)) drivers.append(path);
  }
  return drivers;
}

// Still running: neither gone nor a zombie waiting for whoever inherited it.
bool running(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

TEST_F(TrayEndToEnd, TheTrayMenuDrivesTheApp) {
  ASSERT_TRUE(watcher.start());
  ASSERT_TRUE(notifications.start());
  QProcess& app = launch();
  const QString item = waitForItem();
  ASSERT_FALSE(item.isEmpty()) << "the app registered no tray item";
  EXPECT_TRUE(velmoraWindows().isEmpty()) << "with a tray, no window opens at start";

  // The desktop names the item after the app, and its tooltip after the state: from the start,
  // a fresh home has no sign-in on record, and the tooltip says so before any sync.
  EXPECT_EQ(itemProperty(bus, item, "Title").value_or(QVariant()).toString(), "Velmora");
  const QString signedOut = QStringLiteral("Velmora \u2014 not signed in\nNot signed in\nNot synced yet");
  EXPECT_TRUE(QTest::qWaitFor([&] { return itemToolTip(bus, item) == signedOut; }, kPatience))
      << itemToolTip(bus, item).value_or(QString()).toStdString();

  const auto menu = settledMenu(item);
  ASSERT_TRUE(menu);
  // Entries the window has a key for show it.
  const struct {
    const char* label;
    const char* key;
  } entries[] = {{"Sync Now", "Control+R"},
                 {"Add Project…", ""},
                 {"Open Velmora Window…", ""},
                 {"Check for Updates…", ""},
                 {"Quit Velmora", "Control+Q"}};
  for (const auto& [label, key] : entries) {
    const MenuEntry* entry = findEntry(*menu, label);
    ASSERT_NE(entry, nullptr) << label;
    EXPECT_TRUE(entry->enabled) << label;
    EXPECT_EQ(entry->shortcut, key) << label;
  }
  const MenuEntry* login = findEntry(*menu, "Launch at Login");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->checked, std::optional(false));

  ASSERT_TRUE(click(item, "Launch at Login"));
  const QString entryFile = configHome() + "/autostart/app.velmora.bar.desktop";
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(entryFile); }, kPatience));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const auto now = menuOf(item);
        const MenuEntry* entry = now ? findEntry(*now, "Launch at Login") : nullptr;
        return entry && entry->checked == std::optional(true);
      },
      kPatience));

  // An empty home: the real program finds nothing to upload, and the menu shows the run.
  ASSERT_TRUE(click(item, "Sync Now"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const auto now = menuOf(item);
        return now && findEntry(*now, "Last sync just now") &&
               findEntry(*now, "0 uploaded · 0 unchanged · 0 skipped · 0 notes written");
      },
      kPatience));
  EXPECT_TRUE(notifications.sent.isEmpty()) << "nothing uploaded, nothing to announce";

  const QList<qint64> children = childrenOf(app.processId());
  ASSERT_TRUE(click(item, "Quit Velmora"));
  EXPECT_EQ(exitOf(app), 0);
  for (const qint64 child : children) EXPECT_FALSE(alive(child)) << "left behind: " << child;
}

// A stand-in velmora: `logs sync` hangs deaf to SIGTERM (as a stuck upload might), `jobs run`
// takes a moment to finish its job after SIGTERM and notes that it could. Each writes its id.
constexpr char kStandIn[] = R"(#!/bin/sh
d=$(dirname "$0")
case "$*" in
  *"logs status"*) echo '{"allowed":[]}' ;;
  *"logs sync"*) trap '' TERM; echo $$ > "$d/sync.pid"; while :; do sleep 0.05; done ;;
  *"jobs run"*)
    trap 'sleep 0.3; echo ended > "$d/runner.graceful"; exit 0' TERM
    echo $$ > "$d/runner.pid"
    echo '{"event":"started","agents":["claude"]}'
    while :; do sleep 0.05; done ;;
  *) exit 1 ;;
esac
)";

// The app with a stand-in velmora of the test's as its program.
class TrayWithStandIn : public TrayEndToEnd {
 protected:
  void install(const char* script) {
    const QString program = bin() + "/velmora";
    QDir().mkpath(bin());
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSettings settings(configHome() + "/Velmora/VelmoraBar.conf", QSettings::IniFormat);
    settings.setValue("cliPath", program);
  }
  QString bin() const { return home.filePath("bin"); }
};

class TrayChildrenAtQuit : public TrayWithStandIn {
 protected:
  void SetUp() override {
    TrayWithStandIn::SetUp();
    install(kStandIn);
  }
  // The id the stand-in wrote to `name` once it has.
  qint64 pidIn(const QString& name) const {
    QFile file(bin() + u'/' + name);
    if (!QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, kPatience)) return 0;
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
  }
};

// A logout or a service manager sends SIGTERM: the app ends as Quit ends it, and a sync deaf
// to SIGTERM is not left running after it.
TEST_F(TrayChildrenAtQuit, SigtermEndsTheAppAndTheSyncWithIt) {
  ASSERT_TRUE(watcher.start());
  QProcess& app = launch();
  const QString item = waitForItem();
  ASSERT_FALSE(item.isEmpty());
  ASSERT_TRUE(click(item, "Sync Now"));
  const qint64 sync = pidIn("sync.pid");
  ASSERT_GT(sync, 0);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const auto now = menuOf(item);
        const MenuEntry* cancel = now ? findEntry(*now, "Cancel Sync") : nullptr;
        return cancel && cancel->visible && cancel->enabled;
      },
      kPatience))
      << "a run going on can be cancelled from the menu";
  ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
  EXPECT_EQ(exitOf(app), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !running(sync); }, kPatience)) << "the sync was left running";
}

// Quit gives the job runner's child its grace to finish before anything is killed; its
// agent and model choices are radio items.
TEST_F(TrayChildrenAtQuit, QuitGivesTheJobRunnerItsGrace) {
  {
    QSettings settings(configHome() + "/Velmora/VelmoraBar.conf", QSettings::IniFormat);
    settings.setValue("runner.enabled", true);
  }
  ASSERT_TRUE(watcher.start());
  QProcess& app = launch();
  const QString item = waitForItem();
  ASSERT_FALSE(item.isEmpty());
  const qint64 runner = pidIn("runner.pid");
  ASSERT_GT(runner, 0);
  const auto menu = settledMenu(item);
  ASSERT_TRUE(menu);
  const MenuEntry* claude = findEntry(*menu, "Claude Code (Claude subscription)");
  ASSERT_NE(claude, nullptr);
  EXPECT_TRUE(claude->radio);
  EXPECT_EQ(claude->checked, std::optional(true));
  const MenuEntry* paused = findEntry(*menu, "Pause Syncing");
  ASSERT_NE(paused, nullptr);
  EXPECT_FALSE(paused->radio);

  ASSERT_TRUE(click(item, "Quit Velmora"));
  EXPECT_EQ(exitOf(app), 0);
  EXPECT_TRUE(QFile::exists(bin() + "/runner.graceful")) << "the runner's child was killed without its grace";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !running(runner); }, kPatience));
}

// Repository names as the desktop's menu host reads them: dbusmenu takes "_" as the mark of an
// access key and "__" as an underscore, so each name is sent escaped, at most with the mark of
// an access key before it, and reads as typed.
TEST_F(TrayWithStandIn, OutsideNamesReadAsTypedOnThePanel) {
  install(R"(#!/bin/sh
case "$*" in
  *"logs status"*) echo '{"allowed":["/src/my_repo_x","/src/R&D","/src/__init__ & co"]}' ;;
  *) exit 1 ;;
esac
)");
  ASSERT_TRUE(watcher.start());
  launch();
  const QString item = waitForItem();
  ASSERT_FALSE(item.isEmpty());
  const auto menu = settledMenu(item);
  ASSERT_TRUE(menu);
  for (const QString& name : {QStringLiteral("my_repo_x"), QStringLiteral("R&D"), QStringLiteral("__init__ & co")}) {
    const MenuEntry* entry = findEntry(*menu, name);
    ASSERT_NE(entry, nullptr) << name.toStdString();
    const QString escaped = QString(name).replace(u'_', QStringLiteral("__"));
    EXPECT_TRUE(entry->wire == escaped || entry->wire == u'_' + escaped) << entry->wire.toStdString();
  }
}

// A sync that held sessions for want of a sign-in: the icon's tooltip says so, as the menu does.
TEST_F(TrayWithStandIn, TheTooltipSaysWhatHeldTheSessions) {
  install(R"(#!/bin/sh
case "$*" in
  *"logs status"*) echo '{"allowed":[]}' ;;
  *"logs sync"*) echo '{"uploaded":0,"skipped_no_token":[{"workspace":"acme","sessions":5}]}' ;;
  *) exit 1 ;;
esac
)");
  ASSERT_TRUE(watcher.start());
  launch();
  const QString item = waitForItem();
  ASSERT_FALSE(item.isEmpty());
  ASSERT_TRUE(click(item, "Sync Now"));
  const QString held = QStringLiteral("Sign in to acme to sync 5 sessions");
  const QString toolTip = QStringLiteral("Velmora \u2014 not signed in\n") + held + QStringLiteral("\nLast sync just now");
  EXPECT_TRUE(QTest::qWaitFor([&] { return itemToolTip(bus, item) == toolTip; }, kPatience))
      << itemToolTip(bus, item).value_or(QString()).toStdString();
  const auto menu = menuOf(item);
  ASSERT_TRUE(menu);
  EXPECT_NE(findEntry(*menu, QStringLiteral("\u26A0\uFE0E ") + held), nullptr);
  EXPECT_NE(findEntry(*menu, QStringLiteral("Sign In\u2026")), nullptr);
}

TEST_F(TrayEndToEnd, WithoutATrayTheWindowIsTheAppAndClosingItQuits) {
  QProcess& app = launch();
  ASSERT_TRUE(QTest::qWaitFor([] { return !velmoraWindows().isEmpty(); }, kPatience)) << "no window at start";
#if defined(__SANITIZE_ADDRESS__)
  // A GL driver's own memory, left when it is unloaded, would fail the leak check at exit
  // with no module to name: under the sanitizer the window draws without one.
  const QStringList drivers = glDriversOf(app.processId());
  EXPECT_TRUE(drivers.isEmpty()) << "the sanitizer run loaded " << drivers.join(u", ").toStdString();
#endif
  pressIn(velmoraWindows().constFirst(), "ctrl+w");
  EXPECT_EQ(exitOf(app), 0);
}

TEST_F(TrayEndToEnd, ATrayThatComesLaterGetsTheIcon) {
  QProcess& app = launch();
  ASSERT_TRUE(QTest::qWaitFor([] { return !velmoraWindows().isEmpty(); }, kPatience));
  ASSERT_TRUE(watcher.start());
  const QString item = waitForItem();
  ASSERT_FALSE(item.isEmpty()) << "the late tray got no item";

  // Now the tray holds the app: closing the window no longer quits.
  pressIn(velmoraWindows().constFirst(), "ctrl+w");
  ASSERT_TRUE(QTest::qWaitFor([] { return velmoraWindows().isEmpty(); }, kPatience));
  QTest::qWait(500);
  EXPECT_EQ(app.state(), QProcess::Running);
  ASSERT_TRUE(click(item, "Quit Velmora"));
  EXPECT_EQ(exitOf(app), 0);
}

// Older desktops (LXDE's panel, i3bar, stalonetray, trayer) keep an XEmbed tray and no
// status notifier host: the icon docks there, and the app starts in it without a window.
TEST_F(TrayEndToEnd, AnXEmbedTrayGetsTheIconAndNoWindowOpens) {
  FakeXEmbedTray tray;
  ASSERT_TRUE(tray.start());
  QProcess& app = launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tray.docked().isEmpty(); }, kPatience)) << "no icon docked";
  const std::uint32_t icon = tray.docked().constFirst();
  EXPECT_EQ(tray.processOf(icon), app.processId());
  EXPECT_TRUE(QTest::qWaitFor([&] { return tray.viewable(icon); }, kPatience)) << "the docked icon is not shown";
  QTest::qWait(1000);  // a window would have opened by now
  EXPECT_TRUE(velmoraWindows().isEmpty()) << "with a tray, no window opens at start";
  EXPECT_EQ(tray.docked().size(), 1);
  EXPECT_EQ(app.state(), QProcess::Running);
}

TEST_F(TrayEndToEnd, AnXEmbedTrayThatComesLaterGetsTheIcon) {
  QProcess& app = launch();
  ASSERT_TRUE(QTest::qWaitFor([] { return !velmoraWindows().isEmpty(); }, kPatience));
  FakeXEmbedTray tray;
  ASSERT_TRUE(tray.start());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tray.docked().isEmpty(); }, kPatience)) << "the late tray got no icon";
  EXPECT_EQ(tray.processOf(tray.docked().constFirst()), app.processId());

  // Now the tray holds the app: closing the window no longer quits.
  pressIn(velmoraWindows().constFirst(), "ctrl+w");
  ASSERT_TRUE(QTest::qWaitFor([] { return velmoraWindows().isEmpty(); }, kPatience));
  QTest::qWait(500);
  EXPECT_EQ(app.state(), QProcess::Running);
}

// A run killed outright cannot remove its private folder (the working copy of the settings);
// the next start removes it, and keeps its own until it quits.
TEST_F(TrayEndToEnd, TheNextStartRemovesTheFolderOfARunKilledOutright) {
  temporaryFolder = home.filePath("tmp");
  ASSERT_TRUE(QDir().mkpath(temporaryFolder));
  const auto runFolders = [this] {
    return QDir(temporaryFolder).entryList({QStringLiteral("Velmora-*")}, QDir::Dirs | QDir::Hidden);
  };
  ASSERT_TRUE(watcher.start());
  QProcess& killed = launch();
  ASSERT_FALSE(waitForItem().isEmpty());
  const QStringList left = runFolders();
  ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
  ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
  EXPECT_EQ(exitOf(killed), -1);
  ASSERT_EQ(runFolders(), left) << "the killed run's folder is still there";

  QProcess& next = launch();
  // Its tray item shows once its start is through (the killed run's stays listed).
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.items().size() == 2; }, kPatience));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QStringList now = runFolders();
        return now.size() == 1 && now != left;
      },
      kPatience))
      << runFolders().join(u' ').toStdString();
  ::kill(static_cast<pid_t>(next.processId()), SIGTERM);
  EXPECT_EQ(exitOf(next), 0);
  EXPECT_EQ(runFolders(), QStringList()) << "a run that ends removes its own";
}

TEST_F(TrayEndToEnd, ASecondLaunchOpensTheFirstOnesWindowAndEnds) {
  ASSERT_TRUE(watcher.start());
  QProcess& first = launch();
  const QString item = waitForItem();
  ASSERT_FALSE(item.isEmpty());
  ASSERT_TRUE(velmoraWindows().isEmpty());

  QProcess& second = launch();
  EXPECT_EQ(exitOf(second), 0);
  EXPECT_TRUE(QTest::qWaitFor([] { return velmoraWindows().size() == 1; }, kPatience));
  EXPECT_EQ(watcher.items().size(), 1) << "the second launch showed no icon of its own";
  EXPECT_EQ(first.state(), QProcess::Running);

  ASSERT_TRUE(click(item, "Quit Velmora"));
  EXPECT_EQ(exitOf(first), 0);
}

// A first launch that does not answer (held still, as a hung one is): the second does not
// hand over to it and end in silence, but says so, on the desktop's notifications too, and
// ends with a failure.
TEST_F(TrayEndToEnd, ASecondLaunchSaysSoWhenTheFirstDoesNotAnswer) {
  ASSERT_TRUE(watcher.start());
  ASSERT_TRUE(notifications.start());
  QProcess& first = launch();
  ASSERT_FALSE(waitForItem().isEmpty());
  const auto held = static_cast<pid_t>(first.processId());
  ::kill(held, SIGSTOP);
  QProcess& second = launch();
  const int status = exitOf(second, kPatience + 10000);  // the second waits its patience first
  ::kill(held, SIGCONT);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return std::ranges::any_of(notifications.sent, [&](const FakeNotifications::Sent& sent) {
          return sent.summary == u"Velmora is not answering" && sent.body.contains(QString::number(held));
        });
      },
      kPatience))
      << "the second launch said nothing the desktop shows";
  EXPECT_EQ(first.state(), QProcess::Running);
  ::kill(held, SIGTERM);
  EXPECT_EQ(exitOf(first), 0);
}

}  // namespace
}  // namespace velmora::bar::testing

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
