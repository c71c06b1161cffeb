/*
 * Drives the model through a source lambda that reads a local input by reference, so a test edits
 * the input, asks for a rebuild and looks at the result. The first test counts source calls and
 * records both signals to check how requests merge, when the shape counts as changed and what may
 * be triggered. The second compares the two QML lists.
 */
#include "kit/tray/tray_menu_model.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace velmora::kit::tray {
namespace {

TEST(TrayMenuModel, RebuildsOncePerTurnAndActsOnlyThroughEnabledEntries) {
  MenuInput input;
  int builds = 0;
  TrayMenuModel model([&] {
    ++builds;
    return input;
  });
  // Built before the slots are connected, so the first menuChanged is not recorded and builds
  // stands at 1.
  model.rebuild();
  std::vector<bool> changed;  // shapeChanged of each menuChanged
  std::vector<MenuCommand> chosen;
  QObject::connect(&model, &TrayMenuModel::menuChanged, [&](bool shape) { changed.push_back(shape); });
  QObject::connect(&model, &TrayMenuModel::commandChosen, [&](const MenuCommand& c) { chosen.push_back(c); });

  input.phase = sync::SyncPhase::syncing();
  // Five requests queue one call, which runs only in processEvents(): builds stays at 1 here and
  // is 2 afterwards.
  for (int i = 0; i < 5; ++i) model.invalidate();
  EXPECT_EQ(builds, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(builds, 2);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_FALSE(changed[0]);  // only texts changed
  EXPECT_EQ(model.toolTip(), "Velmora — syncing\nSyncing…");

  EXPECT_FALSE(model.trigger("sync-now"));  // disabled while syncing
  EXPECT_FALSE(model.trigger("last-sync"));
  EXPECT_FALSE(model.trigger("no-such-entry"));
  EXPECT_TRUE(model.trigger("pause"));
  ASSERT_EQ(chosen.size(), 1);
  // The value is true because the menu was built while not paused. Triggering only emits the
  // command; the test applies it to the input itself below.
  EXPECT_EQ(chosen[0], (MenuCommand{MenuCommand::Kind::Paused, {}, true}));

  input.paused = true;
  model.invalidate();
  QCoreApplication::processEvents();
  ASSERT_EQ(changed.size(), 2);
  EXPECT_TRUE(changed[1]);  // "Sync is paused" came
  EXPECT_EQ(model.toolTip(), "Velmora — syncing\nSyncing…\nSync is paused");

  model.invalidate();
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.size(), 2);  // nothing new, no signal

  const QVariantList items = model.items();
  EXPECT_EQ(items.first().toMap().value("id"), "sync-now");
  EXPECT_EQ(items.first().toMap().value("kind"), "action");
}

// The window's own menu lists what the tray menu lists, but never an entry that opens the
// window it is shown in.
TEST(TrayMenuModel, TheWindowsEntriesLeaveOutOpeningTheWindow) {
  MenuInput input;
  input.projects = {{"alpha", "~/alpha", "/home/u/alpha"}};
  TrayMenuModel model([&] { return input; });
  model.rebuild();

  const auto ids = [](const QVariantList& entries) {
    QStringList list;
    for (const QVariant& entry : entries) list << entry.toMap().value("id").toString();
    return list;
  };
  const QStringList all = ids(model.items());
  QStringList expected = all;
  expected.removeAll("open-window");
  // Makes sure items() does hold "open-window"; without it the comparison below would pass with
  // nothing left out.
  ASSERT_NE(expected, all);
  EXPECT_EQ(ids(model.windowItems()), expected);
  // Submenus come whole, with their entries' flags.
  const QVariantMap projects = model.windowItems().at(all.indexOf("projects")).toMap();
  EXPECT_EQ(projects.value("kind"), "submenu");
  EXPECT_EQ(ids(projects.value("children").toList()), QStringList{"project:/home/u/alpha"});
  // Hidden entries are listed with visible false rather than dropped, so "sync-cancel" is second
  // even when idle.
  const QVariantMap cancel = model.windowItems().at(1).toMap();
  EXPECT_EQ(cancel.value("id"), "sync-cancel");
  EXPECT_EQ(cancel.value("visible"), false);
}

}  // namespace
}  // namespace velmora::kit::tray
