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
  model.rebuild();
  std::vector<bool> changed;  // shapeChanged of each menuChanged
  std::vector<MenuCommand> chosen;
  QObject::connect(&model, &TrayMenuModel::menuChanged, [&](bool shape) { changed.push_back(shape); });
  QObject::connect(&model, &TrayMenuModel::commandChosen, [&](const MenuCommand& c) { chosen.push_back(c); });

  input.phase = sync::SyncPhase::syncing();
  for (int i = 0; i < 5; ++i) model.invalidate();
  EXPECT_EQ(builds, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(builds, 2);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_FALSE(changed[0]);  // only texts changed
  EXPECT_EQ(model.toolTip(), "Velmora — syncing");

  EXPECT_FALSE(model.trigger("sync-now"));  // disabled while syncing
  EXPECT_FALSE(model.trigger("last-sync"));
  EXPECT_FALSE(model.trigger("no-such-entry"));
  EXPECT_TRUE(model.trigger("pause"));
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0], (MenuCommand{MenuCommand::Kind::Paused, {}, true}));

  input.paused = true;
  model.invalidate();
  QCoreApplication::processEvents();
  ASSERT_EQ(changed.size(), 2);
  EXPECT_TRUE(changed[1]);  // "Sync is paused" came
  EXPECT_EQ(model.toolTip(), "Velmora — syncing\nSync is paused");

  model.invalidate();
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.size(), 2);  // nothing new, no signal

  const QVariantList items = model.items();
  EXPECT_EQ(items.first().toMap().value("id"), "sync-now");
  EXPECT_EQ(items.first().toMap().value("kind"), "action");
}

}  // namespace
}  // namespace velmora::kit::tray
