/*
 * Each test drives a TrayMenuModel from a MenuInput held in the test body and compares the QMenu
 * with the model's own Menu. The describe overloads flatten both into the same text lines, so an
 * equal list means equal texts, marks, keys and nesting. The model's lambda returns the captured
 * input, so a test changes that variable and calls rebuild() before it looks at the menu again.
 * Choices are made by finding an action by its text and triggering it, and are observed through
 * commandChosen.
 */
#include "shell/menu_renderer.hpp"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

#include "kit/tray/tray_menu_model.hpp"

namespace velmora::bar {
namespace {

using kit::tray::Menu;
using kit::tray::MenuCommand;
using kit::tray::MenuInput;
using kit::tray::MenuItem;
using kit::tray::MenuKind;
using kit::tray::TrayMenuModel;

// One line per entry, indented by depth: what a user sees of it.
void describe(const Menu& menu, int depth, QStringList& out) {
  for (const MenuItem& item : menu) {
    const QString pad(depth * 2, u' ');
    if (item.kind == MenuKind::Separator) {
      out << pad + "----";
      continue;
    }
    // A Line counts as disabled whatever its own flag says, so the expected text has " [off]" even
    // when item.enabled is true.
    const bool enabled = item.kind != MenuKind::Line && item.enabled;
    QString mark;
    if (item.kind == MenuKind::Switch) mark = item.checked ? " [x]" : " [ ]";
    if (item.kind == MenuKind::Choice) mark = item.checked ? " (*)" : " ( )";
    const QString key = item.shortcut.isEmpty() ? QString() : " [" + item.shortcut + "]";
    // The parts and their order must match the QMenu overload, as the lists are compared as
    // strings: a checked, enabled, visible Switch "Notifications" without a key gives
    // "Notifications [x]". Passing the parts in one arg() call keeps a "%1" inside a label from
    // being replaced in turn.
    out << pad + QStringLiteral("%1%2%3%4%5").arg(item.label, enabled ? "" : " [off]", mark, item.visible ? "" : " [hidden]", key);
    describe(item.children, depth + 1, out);
  }
}

void describe(const QMenu* menu, int depth, QStringList& out) {
  for (const QAction* action : menu->actions()) {
    const QString pad(depth * 2, u' ');
    if (action->isSeparator()) {
      out << pad + "----";
      continue;
    }
    // A radio item is a checkable entry of an exclusive group.
    const bool radio = action->actionGroup() && action->actionGroup()->isExclusive();
    QString mark;
    if (action->isCheckable()) mark = radio ? (action->isChecked() ? " (*)" : " ( )") : (action->isChecked() ? " [x]" : " [ ]");
    // A key shows beside its entry when the menu is a context menu too.
    const bool keyShown = !action->shortcut().isEmpty() && action->isShortcutVisibleInContextMenu();
    // PortableText gives "Ctrl+R" on any platform and in any language, so it can be compared with
    // the model's shortcut string.
    const QString key = keyShown ? " [" + action->shortcut().toString(QKeySequence::PortableText) + "]" : QString();
    out << pad + QStringLiteral("%1%2%3%4%5").arg(action->text(), action->isEnabled() ? "" : " [off]", mark,
                                                 action->isVisible() ? "" : " [hidden]", key);
    if (action->menu()) describe(action->menu(), depth + 1, out);
  }
}

QStringList describe(const Menu& menu) {
  QStringList out;
  describe(menu, 0, out);
  return out;
}

QStringList describe(const QMenu* menu) {
  QStringList out;
  describe(menu, 0, out);
  return out;
}

// Searches depth first and compares the whole text. An entry is tested before its submenu, so with
// duplicate texts the first in menu order wins; the result is null when none matches.
QAction* find(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
    if (action->menu())
      if (QAction* inner = find(action->menu(), text)) return inner;
  }
  return nullptr;
}

// Project 0 becomes "repo 0 & co" at "/home/u/src/repo0", the path a RemoveProject command later
// carries. The ampersand is there because Qt reads it in an action's text as a mnemonic mark.
MenuInput withProjects(MenuInput input, int count) {
  for (int i = 0; i < count; ++i)
    input.projects.push_back({QStringLiteral("repo %1 & co").arg(i), QStringLiteral("~/src/repo%1").arg(i),
                              QStringLiteral("/home/u/src/repo%1").arg(i)});
  return input;
}

// The second and third texts are joined in the entry a test looks up: "Claude Code (Claude
// subscription)". The chosen model "sonnet" leaves "opus" as the one to move to.
MenuInput withAgents(MenuInput input) {
  input.agents = {{"claude", "Claude Code", "Claude subscription", {"sonnet", "opus"}},
                  {"codex", "Codex", "ChatGPT subscription", {"gpt-5"}}};
  input.agentId = "claude";
  input.model = "sonnet";
  return input;
}

struct State {
  const char* name;
  MenuInput input;
};

// Each input starts from idle, not from the state before it, so flags do not pile up. The list
// ends with idle again to cover the way back from the runner state, whose agents must leave no
// trace.
std::vector<State> states() {
  MenuInput idle;
  idle.lastSyncLine = "Last sync: 2 minutes ago";
  idle.lastSummary = "3 sessions uploaded";
  MenuInput syncing = idle;
  syncing.phase = kit::sync::SyncPhase::syncing();
  syncing.pendingFiles = 3;
  MenuInput error = idle;
  // The text holds something that looks like a tag, which has to reach the entry as the same
  // characters.
  error.phase = kit::sync::SyncPhase::error("could not reach the server <html>");
  error.errorHint = "Update velmora to read this opt-in file";
  MenuInput signingIn = idle;
  signingIn.needsSignIn = true;
  signingIn.signingIn = true;
  signingIn.loginCode = "ABCD-1234";
  signingIn.canReopenSignInPage = true;
  MenuInput paused = withProjects(idle, 2);
  paused.paused = true;
  paused.notifications = false;
  paused.launchAtLogin = true;
  MenuInput update = withProjects(idle, 1);
  update.offeredVersion = "1.4.0";
  update.projectsError = "opt-in file unreadable";
  MenuInput runner = withAgents(idle);
  runner.runnerEnabled = true;
  // Replaces the "sonnet" set by withAgents, so the checked model is not the first in its list.
  runner.model = "opus";
  return {{"idle", idle},     {"syncing", syncing}, {"error", error},   {"signing in", signingIn},
          {"paused", paused}, {"update", update},   {"runner", runner}, {"idle again", idle}};
}

TEST(MenuRenderer, ShowsEveryStateWhetherBuiltFreshOrChangedFromAnother) {
  const std::vector<State> all = states();
  MenuInput current = all.front().input;
  TrayMenuModel model([&] { return current; });
  model.rebuild();
  // This renderer lives through the whole loop and meets each state as a change from the last,
  // while `fresh` below is built from that state directly. It is declared after the model because
  // it keeps a reference to it and so has to be destroyed first.
  MenuRenderer changing(model);
  for (const State& state : all) {
    SCOPED_TRACE(state.name);
    current = state.input;
    model.rebuild();
    QCoreApplication::processEvents();
    EXPECT_EQ(describe(changing.menu()), describe(model.menu()));
    MenuRenderer fresh(model);
    EXPECT_EQ(describe(fresh.menu()), describe(model.menu()));
  }
  // The window's keys show beside their entries, whatever the entry reads.
  const QStringList shown = describe(changing.menu());
  // contains() matches a whole line, so this also shows that the entry is at the top level and
  // enabled. The last state is idle, hence "Sync Now" and not "Syncing…".
  EXPECT_TRUE(shown.contains("Sync Now [Ctrl+R]")) << shown.join(u'\n').toStdString();
  EXPECT_TRUE(shown.contains("Quit Velmora [Ctrl+Q]")) << shown.join(u'\n').toStdString();
}

TEST(MenuRenderer, KeepsItsEntriesWhenOnlyTextsAndMarksChange) {
  MenuInput input = withProjects({}, 2);
  input.pendingFiles = 1;
  TrayMenuModel model([&] { return input; });
  model.rebuild();
  MenuRenderer renderer(model);
  // A QPointer turns null when its action is deleted, so one that is still set after a rebuild
  // proves the same object survived.
  const QPointer<QAction> notifications = find(renderer.menu(), "Notifications");
  const QPointer<QAction> watching = find(renderer.menu(), "Watching 1 active session");
  ASSERT_TRUE(notifications && watching);
  ASSERT_TRUE(notifications->isChecked());
  // findChildren searches recursively by ownership, so it also counts a submenu that no entry
  // shows any more.
  const qsizetype submenus = renderer.menu()->findChildren<QMenu*>().size();

  input.notifications = false;
  input.pendingFiles = 3;
  model.rebuild();
  ASSERT_TRUE(notifications && watching);  // the same entries, changed in place
  EXPECT_FALSE(notifications->isChecked());
  EXPECT_EQ(watching->text(), "Watching 3 active sessions");

  input.projects.pop_back();  // a project went: the shape changed
  model.rebuild();
  // An object given to deleteLater lives until its DeferredDelete event is delivered. No event
  // loop runs here, so those events are sent by hand before checking what is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(notifications);
  // The project's submenu went with it; the old ones were not kept beside the new.
  EXPECT_EQ(renderer.menu()->findChildren<QMenu*>().size(), submenus - 1);
  EXPECT_EQ(describe(renderer.menu()), describe(model.menu()));
}

TEST(MenuRenderer, ChoosingAnEntryActsThroughTheModel) {
  MenuInput input = withProjects({}, 1);
  TrayMenuModel model([&] { return input; });
  model.rebuild();
  MenuRenderer renderer(model);
  std::vector<MenuCommand> chosen;
  QObject::connect(&model, &TrayMenuModel::commandChosen, [&](const MenuCommand& c) { chosen.push_back(c); });

  find(renderer.menu(), "Sync Now")->trigger();
  find(renderer.menu(), "Pause Syncing")->trigger();
  find(renderer.menu(), "Remove")->trigger();  // inside the project's own submenu
  input.phase = kit::sync::SyncPhase::syncing();
  model.rebuild();
  find(renderer.menu(), "Syncing…")->trigger();  // disabled: nothing happens
  find(renderer.menu(), "Quit Velmora")->trigger();

  // Paused carries the state asked for, true from "Pause Syncing". The disabled entry adds nothing
  // between RemoveProject and Quit.
  const std::vector<MenuCommand> expected{
      {MenuCommand::Kind::SyncNow},
      {MenuCommand::Kind::Paused, {}, true},
      {MenuCommand::Kind::RemoveProject, "/home/u/src/repo0"},
      {MenuCommand::Kind::Quit},
  };
  EXPECT_EQ(chosen, expected);
}

// Qt flips a checkable entry as it is chosen; the model decides what it shows afterwards,
// also when the choice changed nothing (the chosen agent again, a login item that failed
// again the same way).
TEST(MenuRenderer, AfterEveryChoiceTheEntriesShowTheModelsValues) {
  MenuInput input = withAgents({});
  input.launchAtLogin = false;
  input.launchAtLoginError = "could not write the autostart entry";
  TrayMenuModel model([&] { return input; });
  model.rebuild();
  MenuRenderer renderer(model);
  int chosen = 0;
  QObject::connect(&model, &TrayMenuModel::commandChosen, [&] { ++chosen; });  // the models change nothing
  // The input stays the same through the loop, so this one list is right after each choice. A
  // rebuild then finds no difference in the model, yet a mark that Qt flipped must still be put
  // back.
  const QStringList before = describe(renderer.menu());
  // Two are switches, which Qt flips when triggered; the other two are radio items that are
  // already chosen.
  for (const char* label : {"Launch at Login", "Claude Code (Claude subscription)", "sonnet", "Notifications"}) {
    SCOPED_TRACE(label);
    QAction* action = find(renderer.menu(), label);
    ASSERT_NE(action, nullptr);
    action->trigger();
    model.rebuild();
    QCoreApplication::processEvents();
    EXPECT_EQ(describe(renderer.menu()), before);
  }
  // One command for each choice: choosing a checked radio item again still reports it, and putting
  // the marks back reports nothing more.
  EXPECT_EQ(chosen, 4);

  // A choice that the model takes moves the marks on.
  QObject::connect(&model, &TrayMenuModel::commandChosen, [&](const MenuCommand& c) {
    // Connected only now, so that the loop above ran with a model that took no choice.
    if (c.kind == MenuCommand::Kind::RunnerModel) input.model = c.argument;
  });
  find(renderer.menu(), "opus")->trigger();
  model.rebuild();
  // The actions are looked up again, since a pointer from before a rebuild holds only while the
  // menu keeps its shape.
  EXPECT_TRUE(find(renderer.menu(), "opus")->isChecked());
  EXPECT_FALSE(find(renderer.menu(), "sonnet")->isChecked());
}

TEST(MenuRenderer, AgentsAndModelsAreRadioItemsTheSwitchesCheckMarks) {
  MenuInput input = withAgents({});
  TrayMenuModel model([&] { return input; });
  model.rebuild();
  MenuRenderer renderer(model);
  const QAction* claude = find(renderer.menu(), "Claude Code (Claude subscription)");
  const QAction* codex = find(renderer.menu(), "Codex (ChatGPT subscription)");
  const QAction* sonnet = find(renderer.menu(), "sonnet");
  const QAction* opus = find(renderer.menu(), "opus");
  const QAction* notifications = find(renderer.menu(), "Notifications");
  ASSERT_TRUE(claude && codex && sonnet && opus && notifications);
  ASSERT_NE(claude->actionGroup(), nullptr);
  EXPECT_TRUE(claude->actionGroup()->isExclusive());
  EXPECT_EQ(codex->actionGroup(), claude->actionGroup());
  // An exclusive group keeps at most one action checked. If agents and models shared one, checking
  // "sonnet" would uncheck the chosen agent.
  ASSERT_NE(sonnet->actionGroup(), nullptr);
  EXPECT_EQ(opus->actionGroup(), sonnet->actionGroup());
  EXPECT_NE(sonnet->actionGroup(), claude->actionGroup());  // one choice of each
  EXPECT_EQ(notifications->actionGroup(), nullptr);
  EXPECT_TRUE(notifications->isCheckable());
}

}  // namespace
}  // namespace velmora::bar
