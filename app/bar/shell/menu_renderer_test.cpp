#include "shell/menu_renderer.hpp"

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
    const bool enabled = item.kind != MenuKind::Line && item.enabled;
    out << pad + QStringLiteral("%1%2%3").arg(item.label, enabled ? "" : " [off]",
                                             item.kind == MenuKind::Switch ? (item.checked ? " [x]" : " [ ]") : "");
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
    out << pad + QStringLiteral("%1%2%3").arg(action->text(), action->isEnabled() ? "" : " [off]",
                                             action->isCheckable() ? (action->isChecked() ? " [x]" : " [ ]") : "");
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

QAction* find(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
    if (action->menu())
      if (QAction* inner = find(action->menu(), text)) return inner;
  }
  return nullptr;
}

MenuInput withProjects(MenuInput input, int count) {
  for (int i = 0; i < count; ++i)
    input.projects.push_back({QStringLiteral("repo %1 & co").arg(i), QStringLiteral("~/src/repo%1").arg(i),
                              QStringLiteral("/home/u/src/repo%1").arg(i)});
  return input;
}

struct State {
  const char* name;
  MenuInput input;
};

std::vector<State> states() {
  MenuInput idle;
  idle.lastSyncLine = "Last sync: 2 minutes ago";
  idle.lastSummary = "3 sessions uploaded";
  MenuInput syncing = idle;
  syncing.phase = kit::sync::SyncPhase::syncing();
  syncing.pendingFiles = 3;
  MenuInput error = idle;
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
  return {{"idle", idle},       {"syncing", syncing}, {"error", error},         {"signing in", signingIn},
          {"paused", paused},   {"update", update},   {"idle again", idle}};
}

TEST(MenuRenderer, ShowsEveryStateWhetherBuiltFreshOrChangedFromAnother) {
  const std::vector<State> all = states();
  MenuInput current = all.front().input;
  TrayMenuModel model([&] { return current; });
  model.rebuild();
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
}

TEST(MenuRenderer, KeepsItsEntriesWhenOnlyTextsAndMarksChange) {
  MenuInput input = withProjects({}, 2);
  input.pendingFiles = 1;
  TrayMenuModel model([&] { return input; });
  model.rebuild();
  MenuRenderer renderer(model);
  const QPointer<QAction> notifications = find(renderer.menu(), "Notifications");
  const QPointer<QAction> watching = find(renderer.menu(), "Watching 1 active session");
  ASSERT_TRUE(notifications && watching);
  ASSERT_TRUE(notifications->isChecked());
  const qsizetype submenus = renderer.menu()->findChildren<QMenu*>().size();

  input.notifications = false;
  input.pendingFiles = 3;
  model.rebuild();
  ASSERT_TRUE(notifications && watching);  // the same entries, changed in place
  EXPECT_FALSE(notifications->isChecked());
  EXPECT_EQ(watching->text(), "Watching 3 active sessions");

  input.projects.pop_back();  // a project went: the shape changed
  model.rebuild();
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

  const std::vector<MenuCommand> expected{
      {MenuCommand::Kind::SyncNow},
      {MenuCommand::Kind::Paused, {}, true},
      {MenuCommand::Kind::RemoveProject, "/home/u/src/repo0"},
      {MenuCommand::Kind::Quit},
  };
  EXPECT_EQ(chosen, expected);
}

}  // namespace
}  // namespace velmora::bar
