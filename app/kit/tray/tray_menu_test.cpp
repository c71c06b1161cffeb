/*
 * Checks the menu and the tooltip as plain results of a MenuInput, with no model or event loop.
 * Tests start from idle(), change the fields they are about, build, and compare ids, labels, flags
 * and commands. The larger ones are tables whose rows hold a function that edits a fresh idle()
 * input and the text expected from it. The tooltip test also builds the menu from the same input,
 * to hold the two to the same wording.
 */
#include "kit/tray/tray_menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velmora::kit::tray {
namespace {

using Kind = MenuCommand::Kind;

// The calm baseline: nothing running, wanted or wrong, the runner off, no update offered and no
// projects. Fields not set here keep the defaults of MenuInput, such as live sync on and auto sync
// off. Expected texts throughout the tests quote these values, so changing one, say "Last sync 5
// minutes ago", means changing them too.
MenuInput idle() {
  MenuInput in;
  in.lastSyncLine = QStringLiteral("Last sync 5 minutes ago");
  in.cliPathLabel = QStringLiteral("CLI: ~/.local/bin/velmora");
  in.agents = {{QStringLiteral("claude"), QStringLiteral("Claude Code"), QStringLiteral("Claude subscription"),
                {QStringLiteral("sonnet"), QStringLiteral("opus")}},
               {QStringLiteral("codex"), QStringLiteral("Codex"), QStringLiteral("ChatGPT subscription"),
                {QStringLiteral("gpt-5.5")}}};
  in.agentId = QStringLiteral("claude");
  in.model = QStringLiteral("sonnet");
  return in;
}

// "id=label" of each entry up to the first separator, the state-dependent head of the menu.
QStringList head(const Menu& menu) {
  QStringList rows;
  for (const MenuItem& item : menu) {
    if (item.kind == MenuKind::Separator) break;
    // Hidden entries are skipped, so the idle rows do not show "sync-cancel" although the menu
    // holds it.
    if (!item.visible) continue;
    rows << item.id + QLatin1Char('=') + item.label + (item.enabled ? QString() : QStringLiteral(" (off)"));
  }
  return rows;
}

// One level only, and hidden entries are included, unlike in head(): use it to check which entries
// exist, not which ones show.
QStringList ids(const Menu& menu) {
  QStringList out;
  for (const MenuItem& item : menu) out << item.id;
  return out;
}

// The whole text of every entry of the menu's first level (not cut, "&" as written).
QStringList entryTexts(const Menu& menu) {
  QStringList texts;
  for (const MenuItem& item : menu) {
    // A shortened label has its full text in toolTip, so that is preferred. Otherwise the label is
    // the whole text and only the doubled "&" is undone: "R&&D" becomes "R&D".
    texts << (item.toolTip.isEmpty() ? QString(item.label).replace(QStringLiteral("&&"), QStringLiteral("&")) : item.toolTip);
  }
  return texts;
}

// Returns a reference into the menu passed in, which must outlive its use. A missing id records a
// failure and yields a default item, so the test goes on to its other checks instead of
// dereferencing null.
const MenuItem& at(const Menu& menu, const QString& id) {
  const MenuItem* item = findItem(menu, id);
  EXPECT_NE(item, nullptr) << id.toStdString();
  static const MenuItem none;
  return item ? *item : none;
}

// An offered version and a launch-at-login error are set because their entries exist only then.
// The list comes from ids(), so it includes "sync-cancel", which is hidden at this moment.
TEST(TrayMenu, TheWholeMenuInItsOrder) {
  MenuInput in = idle();
  in.offeredVersion = QStringLiteral("1.4.0");
  in.launchAtLoginError = QStringLiteral("read-only folder");
  EXPECT_EQ(ids(buildMenu(in)),
            (QStringList{"sync-now",      "sync-cancel",     "last-sync",       "separator-sync",  "projects",
                         "add-project",   "separator-projects", "runner-enabled", "runner-agent-menu",
                         "separator-runner", "open-window",  "open-web",        "open-sessions",
                         "separator-open", "pause",          "live-sync",       "auto-sync",
                         "notifications", "launch-at-login", "launch-at-login-error", "cli",
                         "separator-settings", "update-offered", "check-updates", "separator-quit",
                         "quit"}));
  const Menu menu = buildMenu(in);
  EXPECT_EQ(at(menu, "update-offered").label, "Update to 1.4.0…");
  EXPECT_EQ(at(menu, "launch-at-login-error").label, "\u26A0\uFE0E read-only folder");
  EXPECT_EQ(ids(at(menu, "cli").children), (QStringList{"cli-path", "cli-choose", "cli-reset"}));
  EXPECT_EQ(at(menu, "cli-path").label, "CLI: ~/.local/bin/velmora");
  EXPECT_FALSE(at(menu, "cli-path").enabled);
  EXPECT_EQ(at(menu, "live-sync").label, "Live Sync (When a Session Goes Quiet)");
  EXPECT_TRUE(at(menu, "live-sync").checked);
  // A switch's command carries the value that choosing it sets, the opposite of its check mark:
  // live sync is on, so its command says false, while auto sync is off, so its command says true.
  EXPECT_EQ(at(menu, "live-sync").command, (MenuCommand{Kind::LiveSync, {}, false}));
  EXPECT_EQ(at(menu, "auto-sync").command, (MenuCommand{Kind::AutoSync, {}, true}));
}

// Each row gives the complete head of the menu, so it checks the order and also that no other line
// shows. All of them open with the sync entry and the last sync, with "Cancel Sync" between the
// two during a run.
TEST(TrayMenu, TheHeadFollowsTheSyncState) {
  struct Case {
    const char* name;
    std::function<void(MenuInput&)> set;
    QStringList head;
  };
  const QString last = QStringLiteral("last-sync=Last sync 5 minutes ago (off)");
  const Case cases[] = {
      {"idle", [](MenuInput&) {}, {"sync-now=Sync Now", last}},
      {"syncing", [](MenuInput& in) { in.phase = sync::SyncPhase::syncing(); },
       {"sync-now=Syncing… (off)", "sync-cancel=Cancel Sync", last}},
      {"summary", [](MenuInput& in) { in.lastSummary = QStringLiteral("Uploaded 2"); },
       {"sync-now=Sync Now", last, "summary=Uploaded 2 (off)"}},
      {"error with hint",
       [](MenuInput& in) {
         in.phase = sync::SyncPhase::error(QStringLiteral("opt-in file written by a newer velmora"));
         in.errorHint = QStringLiteral("Written by a newer velmora. Update Velmora, then Sync Now.");
       },
       {"sync-now=Sync Now", last, "error=\u26A0\uFE0E opt-in file written by a newer velmora (off)",
        "error-hint=Written by a newer velmora. Update Velmora, then Sync Now. (off)"}},
      {"one pending", [](MenuInput& in) { in.pendingFiles = 1; },
       {"sync-now=Sync Now", last, "watching=Watching 1 active session (off)"}},
      {"three pending", [](MenuInput& in) { in.pendingFiles = 3; },
       {"sync-now=Sync Now", last, "watching=Watching 3 active sessions (off)"}},
      {"paused wins over pending",
       [](MenuInput& in) {
         // Both states use the id "watching", so pausing takes over that entry's text instead of
         // adding a second line: the three pending sessions are not mentioned.
         in.paused = true;
         in.pendingFiles = 3;
       },
       {"sync-now=Sync Now", last, "watching=Sync is paused (off)"}},
      {"needs sign-in", [](MenuInput& in) { in.needsSignIn = true; },
       {"sync-now=Sync Now", last, "signed-out=Not signed in (off)", "sign-in=Sign In…"}},
      {"sessions held for want of a sign-in",
       [](MenuInput& in) {
         in.needsSignIn = true;
         // The first of these lines already asks for a sign-in, so "Not signed in" is left out
         // while the "Sign In…" entry stays. The ids count from zero in list order: "held:0", then
         // "held:1".
         in.held = {QStringLiteral("Sign in to Acme to sync 5 sessions"),
                    QStringLiteral("Velmora could not read the sign-in for Lab from the keyring; 1 session held.")};
       },
       {"sync-now=Sync Now", last, "held:0=\u26A0\uFE0E Sign in to Acme to sync 5 sessions (off)",
        "held:1=\u26A0\uFE0E Velmora could not read the sign-in for Lab from the keyring; 1 session held. (off)",
        "sign-in=Sign In…"}},
      {"the settings file's problem, before the sign-in",
       [](MenuInput& in) {
         in.settingsProblem = QStringLiteral("Settings file not read: Velmora is using its defaults");
         in.paused = true;
         // Neither the settings line nor the pause tells the user that a sign-in is wanted, so
         // here "Not signed in" does appear, after both.
         in.needsSignIn = true;
       },
       {"sync-now=Sync Now", last,
        "settings-problem=\u26A0\uFE0E Settings file not read: Velmora is using its defaults (off)",
        "watching=Sync is paused (off)", "signed-out=Not signed in (off)", "sign-in=Sign In…"}},
      // Why the sign-in there cannot be used, never "Sign In…"; said once when a sync stopped on it.
      {"the keyring keeps the sign-in",
       [](MenuInput& in) {
         in.signInProblem = QStringLiteral("Your keyring is locked.");
         // The short form does not show up among the menu's rows, which carry the full sentence;
         // it is the tooltip's first line that uses it.
         in.signInProblemLine = QStringLiteral("Keyring locked");
       },
       {"sync-now=Sync Now", last, "sign-in-problem=\u26A0\uFE0E Your keyring is locked. (off)"}},
      {"a sync stopped on the locked keyring",
       [](MenuInput& in) {
         in.phase = sync::SyncPhase::error(QStringLiteral("Your keyring is locked."));
         // The same words as the phase's error, so the expected rows hold one line for both, under
         // the id "error".
         in.signInProblem = QStringLiteral("Your keyring is locked.");
         in.signInProblemLine = QStringLiteral("Keyring locked");
       },
       {"sync-now=Sync Now", last, "error=\u26A0\uFE0E Your keyring is locked. (off)"}},
      {"signing in, no prompt yet",
       [](MenuInput& in) {
         in.needsSignIn = true;
         // A sign-in under way takes precedence over needsSignIn: "Not signed in" and "Sign In…"
         // give way to a progress line and a way to cancel. With no code yet, the progress line
         // says that sign-in is starting.
         in.signingIn = true;
       },
       {"sync-now=Sync Now", last, "sign-in-starting=Starting sign-in… (off)", "sign-in-cancel=Cancel Sign-in"}},
      {"code shown",
       [](MenuInput& in) {
         in.signingIn = true;
         in.loginCode = QStringLiteral("WDJB-MJHT");
         // The code replaces the "Starting sign-in…" line, and this flag alone adds the entry that
         // opens the page again; the next case leaves it false and loses just that entry.
         in.canReopenSignInPage = true;
       },
       {"sync-now=Sync Now", last, "sign-in-code=Enter code WDJB-MJHT in the browser (off)",
        "sign-in-page=Open Sign-in Page Again", "sign-in-cancel=Cancel Sign-in"}},
      {"code without an address to open",
       [](MenuInput& in) {
         in.signingIn = true;
         in.loginCode = QStringLiteral("WDJB-MJHT");
       },
       {"sync-now=Sync Now", last, "sign-in-code=Enter code WDJB-MJHT in the browser (off)",
        "sign-in-cancel=Cancel Sign-in"}},
  };
  for (const Case& c : cases) {
    // A fresh input for each case, so no field set by one row leaks into the next.
    MenuInput in = idle();
    c.set(in);
    EXPECT_EQ(head(buildMenu(in)), c.head) << c.name;
  }
}

// With no projects the submenu stays, showing a count of 0 and one placeholder entry; with
// projects it holds an entry for each, keyed by path, and a read error follows them behind its own
// separator.
TEST(TrayMenu, ProjectsSubmenu) {
  MenuInput in = idle();
  Menu menu = buildMenu(in);
  EXPECT_EQ(at(menu, "projects").label, "Synced Projects (0)");
  EXPECT_EQ(ids(at(menu, "projects").children), QStringList{"projects-none"});

  // The name has both an "&" and a line break, to show how a label is made menu-ready: it comes
  // out as "R&&D notes". The path also holds an "&", which must stay single in the id and in the
  // command arguments, because those are data and not displayed text.
  in.projects = {{QStringLiteral("R&D\nnotes"), QStringLiteral("~/src/r&d"), QStringLiteral("/home/u/src/r&d")},
                 {QStringLiteral("web"), QStringLiteral("/srv/web"), QStringLiteral("/srv/web")}};
  in.projectsError = QStringLiteral("Could not read the opt-in file");
  menu = buildMenu(in);
  const MenuItem& projects = at(menu, "projects");
  EXPECT_EQ(projects.label, "Synced Projects (2)");
  EXPECT_EQ(ids(projects.children), (QStringList{"project:/home/u/src/r&d", "project:/srv/web",
                                                 "projects-error-separator", "projects-error"}));
  // This and projects refer into menu, so menu must not be assigned again while they are in use.
  // The children are read by position: the displayed path, then showing the project, then removing
  // it.
  const MenuItem& first = projects.children.front();
  EXPECT_EQ(first.label, "R&&D notes");
  EXPECT_EQ(first.children[0].label, "~/src/r&&d");
  EXPECT_EQ(first.children[1].label, "Show in File Manager");
  EXPECT_EQ(first.children[1].command, (MenuCommand{Kind::ShowProject, "/home/u/src/r&d", false}));
  EXPECT_EQ(first.children[2].command, (MenuCommand{Kind::RemoveProject, "/home/u/src/r&d", false}));
  EXPECT_EQ(projects.children.back().label, "\u26A0\uFE0E Could not read the opt-in file");
}

// Checks the runner's top-level entries and the agent submenu together. The submenu is there
// whether or not the runner is on, so agent and model can be read and chosen in both states.
TEST(TrayMenu, RunnerItems) {
  struct Case {
    const char* name;
    std::function<void(MenuInput&)> set;
    QStringList top;       // the runner's own top-level entries
    QString title;         // the agent submenu's title
    QStringList choices;   // its check-marked rows, "*" marking the checked one
    QString state;         // its state line, empty when none
  };
  const Case cases[] = {
      {"off hides lines and route text",
       [](MenuInput& in) {
         in.runnerLines = {QStringLiteral("Runner stopped")};
         in.routeError = QStringLiteral("nope");
       },
       {"runner-enabled"}, "Brain Jobs Agent: Claude Code · sonnet",
       {"*Claude Code (Claude subscription)", "Codex (ChatGPT subscription)", "*sonnet", "opus"}, {}},
      {"on with lines and a route problem",
       [](MenuInput& in) {
         in.runnerEnabled = true;
         in.runnerLines = {QStringLiteral("Waiting for jobs (Claude Code)"), QStringLiteral("Last job done just now")};
         in.routeError = QStringLiteral("Sign in");
         in.agentSummary = QStringLiteral("Signed in");
         // Set together with agentSummary to show which one wins: the state line reads "Claude
         // Code: Signed in" and this error does not appear. The next case has no summary, so there
         // the error becomes the state line.
         in.agentsError = QStringLiteral("hidden by the status");
       },
       {"runner-enabled", "runner-line:0", "runner-line:1", "runner-route-error"},
       "Brain Jobs Agent: Claude Code · sonnet",
       {"*Claude Code (Claude subscription)", "Codex (ChatGPT subscription)", "*sonnet", "opus"},
       "Claude Code: Signed in"},
      {"empty model",
       [](MenuInput& in) {
         // An empty model means the CLI's default. The title then ends in "default", neither
         // listed model is checked, and an extra checked row, "CLI default (custom)", keeps one
         // choice marked.
         in.model.clear();
         in.agentsError = QStringLiteral("velmora exited with status 3");
       },
       {"runner-enabled"}, "Brain Jobs Agent: Claude Code · default",
       {"*Claude Code (Claude subscription)", "Codex (ChatGPT subscription)", "sonnet", "opus", "*CLI default (custom)"},
       "\u26A0\uFE0E velmora exited with status 3"},
      {"codex with a custom model",
       [](MenuInput& in) {
         in.agentId = QStringLiteral("codex");
         // Not among the models listed for codex, so it gets a row of its own after them, checked
         // and marked "(custom)". The other agent's models are gone from the list: the model rows
         // follow the current agent.
         in.model = QStringLiteral("my-model");
       },
       {"runner-enabled"}, "Brain Jobs Agent: Codex · my-model",
       {"Claude Code (Claude subscription)", "*Codex (ChatGPT subscription)", "gpt-5.5", "*my-model (custom)"}, {}},
  };
  for (const Case& c : cases) {
    MenuInput in = idle();
    c.set(in);
    const Menu menu = buildMenu(in);
    QStringList top;
    for (const MenuItem& item : menu) {
      // The agent submenu shares the "runner-" prefix but is checked separately below, so it is
      // kept out of this list.
      if (item.id.startsWith("runner-") && item.id != "runner-agent-menu") top << item.id;
    }
    EXPECT_EQ(top, c.top) << c.name;
    const MenuItem& sub = at(menu, "runner-agent-menu");
    EXPECT_EQ(sub.label, c.title) << c.name;
    QStringList choices;
    QString state;
    for (const MenuItem& item : sub.children) {
      // Agents and models are both choices in one flat list, so two rows carry a star, one in each
      // run: "*Claude Code (Claude subscription)" among the agents and "*sonnet" among the models.
      if (item.kind == MenuKind::Choice) choices << (item.checked ? "*" : "") + item.label;
      if (item.id == "runner-agent-state") state = item.label;
    }
    EXPECT_EQ(choices, c.choices) << c.name;
    EXPECT_EQ(state, c.state) << c.name;
    EXPECT_EQ(sub.children.back().id, "runner-check-agents") << c.name;
  }
}

// A server the browser cannot open disables the two web entries but not the app's own window.
// Disabled entries stay in the menu, whereas the update offer is absent altogether when there is
// no version to offer.
TEST(TrayMenu, WhatTheServerAndTheUpdaterAllow) {
  MenuInput in = idle();
  in.webServer = false;
  in.updateCheckEnabled = false;
  const Menu menu = buildMenu(in);
  EXPECT_FALSE(at(menu, "open-web").enabled);
  EXPECT_FALSE(at(menu, "open-sessions").enabled);
  EXPECT_TRUE(at(menu, "open-window").enabled);
  EXPECT_FALSE(at(menu, "check-updates").enabled);
  // Uses findItem directly because at() would record a failure for the missing entry that is
  // expected here.
  EXPECT_EQ(findItem(menu, "update-offered"), nullptr);
}

TEST(TrayMenu, ShapeIgnoresTextsAndMarks) {
  MenuInput in = idle();
  const Menu before = buildMenu(in);
  in.lastSyncLine = QStringLiteral("Last sync just now");
  // Adds the "watching" entry, which idle() does not have, so the shape differs. The new last-sync
  // text alone would not do that, as the second half shows.
  in.paused = true;  // a line appears
  EXPECT_FALSE(sameShape(before, buildMenu(in)));
  in = idle();
  in.phase = sync::SyncPhase::syncing();
  // Changes both the check mark and the value in the switch's command. Together with the syncing
  // phase, which alters labels, enabled flags and visibility, it shows that none of these count as
  // shape.
  in.liveSync = false;
  in.lastSyncLine = QStringLiteral("Last sync just now");
  EXPECT_TRUE(sameShape(before, buildMenu(in)));
}

// The tooltip says what the menu's state lines say, whatever holds syncing up.
// One shape in every state: the state in a few words on the first line, then what the menu
// says of it, one line each, and the last sync.
TEST(TrayMenu, ToolTipCarriesTheMenusStateLines) {
  // Longer than the tooltip's limit for a line. The expected text is 199 of these characters and
  // an ellipsis, 200 in all.
  const QString longError = QString(250, u'e');
  const QString notRead = QStringLiteral("Settings file not read: Velmora is using its defaults");
  const QString held = QStringLiteral("Sign in to Acme to sync 5 sessions");
  const QString locked =
      QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try again.");
  const QString tooLong =
      QStringLiteral("Your saved sign-in is longer than 16 KiB, too long for Velmora to use. Sign in again.");
  // Starts with a line break so it can be appended to any expected text; the last sync closes the
  // tooltip in every case.
  const QString last = QStringLiteral("\nLast sync 5 minutes ago");
  struct Case {
    const char* name;
    std::function<void(MenuInput&)> set;
    QString toolTip;
  };
  const Case cases[] = {
      {"idle", [](MenuInput&) {}, "Velmora — ready" + last},
      {"syncing", [](MenuInput& in) { in.phase = sync::SyncPhase::syncing(); }, "Velmora — syncing\nSyncing…" + last},
      {"failing, with what to do",
       [](MenuInput& in) {
         in.phase = sync::SyncPhase::error("velmora exited with status 2");
         in.errorHint = QStringLiteral("Update Velmora, then Sync Now.");
       },
       "Velmora — sync error\nvelmora exited with status 2\nUpdate Velmora, then Sync Now." + last},
      {"paused", [](MenuInput& in) { in.paused = true; }, "Velmora — paused\nSync is paused" + last},
      {"paused while syncing",
       [](MenuInput& in) {
         in.phase = sync::SyncPhase::syncing();
         // The first line names one state only, and a run outranks the pause; the pause is still
         // told on a line of its own. An error outranks it in the same way in a later case.
         in.paused = true;
       },
       "Velmora — syncing\nSyncing…\nSync is paused" + last},
      {"watching", [](MenuInput& in) { in.pendingFiles = 2; }, "Velmora — ready\nWatching 2 active sessions" + last},
      {"failing while paused",
       [](MenuInput& in) {
         in.phase = sync::SyncPhase::error("boom");
         in.paused = true;
       },
       "Velmora — sync error\nboom\nSync is paused" + last},
      {"signed out", [](MenuInput& in) { in.needsSignIn = true; }, "Velmora — not signed in\nNot signed in" + last},
      {"another sync running", [](MenuInput& in) { in.syncNotice = QStringLiteral("Another sync is running"); },
       "Velmora — another sync is running\nAnother sync is running" + last},
      {"signed out, sessions held",
       [&](MenuInput& in) {
         in.needsSignIn = true;
         // The held line says that a sign-in is wanted, so the separate "Not signed in" line is
         // dropped, but the first line still reads "not signed in".
         in.held = {held};
       },
       "Velmora — not signed in\n" + held + last},
      {"signing in",
       [](MenuInput& in) {
         in.needsSignIn = true;
         // No state line is expected for this: the first line says it, and the last sync follows
         // directly.
         in.signingIn = true;
       },
       "Velmora — signing in" + last},
      {"the keyring keeps the sign-in",
       [&](MenuInput& in) {
         in.signInProblem = locked;
         in.signInProblemLine = QStringLiteral("Keyring locked");
       },
       "Velmora — keyring locked\n" + locked + last},
      // The sync that stopped on it says it once.
      {"a sync stopped on the locked keyring",
       [&](MenuInput& in) {
         in.phase = sync::SyncPhase::error(locked);
         in.signInProblem = locked;
         // The short form also outranks the error on the first line, which reads "keyring locked"
         // and not "sync error". Its capital is lowered there.
         in.signInProblemLine = QStringLiteral("Keyring locked");
       },
       "Velmora — keyring locked\n" + locked + last},
      {"a sign-in too long to use",
       [&](MenuInput& in) {
         in.signInProblem = tooLong;
         in.signInProblemLine = QStringLiteral("Sign-in too long");
       },
       "Velmora — sign-in too long\n" + tooLong + last},
      {"the settings file's problem",
       [&](MenuInput& in) {
         in.settingsProblem = notRead;
         // A settings problem outranks the pause on the first line, as "needs attention", but the
         // next case shows a sync error outranking it in turn. The lines below keep their own
         // order either way.
         in.paused = true;
       },
       "Velmora — needs attention\n" + notRead + "\nSync is paused" + last},
      {"the settings file's problem after an error",
       [&](MenuInput& in) {
         in.phase = sync::SyncPhase::error("boom");
         in.settingsProblem = notRead;
       },
       "Velmora — sync error\nboom\n" + notRead + last},
      // Outside text stays one plain line: its breaks cannot fake a line of ours, "&" stays one.
      {"the error's breaks and marks",
       [](MenuInput& in) { in.phase = sync::SyncPhase::error("R&D <b>x</b>\nSync is fine"); },
       "Velmora — sync error\nR&D <b>x</b> Sync is fine" + last},
      {"a long error is cut", [&](MenuInput& in) { in.phase = sync::SyncPhase::error(longError); },
       "Velmora — sync error\n" + QString(199, u'e') + u'\u2026' + last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuInput in = idle();
    c.set(in);
    EXPECT_EQ(trayToolTip(in), c.toolTip);
    // Each line after the first says what an entry of the menu says, in its words.
    const QStringList menuSays = entryTexts(buildMenu(in));
    // The first line is skipped because its wording belongs to the tooltip and no menu entry has
    // to repeat it.
    for (const QString& said : c.toolTip.split(u'\n').mid(1)) {
      // A cut line ends in an ellipsis that the menu's full text does not have, so it is removed
      // and the rest must be found as part of an entry. For the long error, that is 199 characters
      // looked up within 250.
      const QString words = said.endsWith(u'\u2026') ? said.chopped(1) : said;
      // Looks for the words inside an entry rather than for equal texts, since the menu puts a
      // warning sign before some lines and the tooltip does not.
      EXPECT_TRUE(std::ranges::any_of(menuSays, [&](const QString& text) { return text.contains(words); }))
          << said.toStdString();
    }
  }
}

// "Cancel Sync" shows only while a run goes on; it keeps its place, so a run's start and end
// change no shape.
TEST(TrayMenu, CancelSyncShowsOnlyWhileSyncing) {
  MenuInput in = idle();
  const Menu idleMenu = buildMenu(in);
  EXPECT_FALSE(at(idleMenu, "sync-cancel").visible);
  // Hidden is not enough: TrayMenuModel::trigger() looks at enabled and not at visible, so a
  // hidden entry that stayed enabled could still be triggered by its id.
  EXPECT_FALSE(at(idleMenu, "sync-cancel").enabled);
  in.phase = sync::SyncPhase::syncing();
  const Menu syncing = buildMenu(in);
  EXPECT_TRUE(at(syncing, "sync-cancel").visible);
  EXPECT_TRUE(at(syncing, "sync-cancel").enabled);
  EXPECT_EQ(at(syncing, "sync-cancel").command, MenuCommand{Kind::CancelSync});
  // Holds because the entry is in both menus and only its flags differ. If it were added at a
  // run's start instead, a renderer could not update its entries in place.
  EXPECT_TRUE(sameShape(idleMenu, syncing));
}

// The entries the main window has a key for carry it, syncing or not, for a menu to show
// beside them; no other entry, submenus included, claims one.
TEST(TrayMenu, EntriesCarryTheWindowsKeys) {
  // Needs the spelled-out std::function type, because a lambda declared with auto could not name
  // itself in its own body. It visits a parent before its children, so the keys are collected in
  // menu order.
  const std::function<void(const Menu&, QStringList&)> keyed = [&](const Menu& menu, QStringList& into) {
    for (const MenuItem& item : menu) {
      if (!item.shortcut.isEmpty()) into << item.id + u'=' + item.shortcut;
      keyed(item.children, into);
    }
  };
  MenuInput syncing = idle();
  syncing.phase = sync::SyncPhase::syncing();
  for (const MenuInput& in : {idle(), syncing}) {
    QStringList found;
    keyed(buildMenu(in), found);
    // Comparing the whole list checks both sides at once: the two entries have their keys, and no
    // entry at any depth has another. "sync-now" keeps its key during a run, even though it is
    // disabled then.
    EXPECT_EQ(found, (QStringList{"sync-now=Ctrl+R", "quit=Ctrl+Q"}));
  }
}

}  // namespace
}  // namespace velmora::kit::tray
