#include "kit/window/sync_footer_model.hpp"

#include <QVariant>

#include <gtest/gtest.h>

#include "kit/sync_control/testing/bar_fixture.hpp"

namespace velmora::kit::window {
namespace {

using SyncFooterModelFollows = testing::BarFixture;

// The window hands the footer the app's sync controller as a plain object, as QML does: the
// footer must take it as the controller and follow its signals.
TEST_F(SyncFooterModelFollows, TheSyncControllerHandedToItAsQmlHandsIt) {
  sync_control::BarModel& bar = make();
  SyncFooterModel footer;
  ASSERT_TRUE(footer.setProperty("bar", QVariant::fromValue(static_cast<QObject*>(&bar))));
  ASSERT_EQ(footer.bar(), &bar);

  bar.setPaused(true);
  EXPECT_EQ(footer.status(), u"Sync paused");
  bar.setPaused(false);
  footer.syncNow();
  EXPECT_EQ(footer.buttonLabel(), u"Syncing…");
  EXPECT_FALSE(footer.buttonEnabled());
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(footer.buttonLabel(), u"Sync Now");
  EXPECT_TRUE(footer.buttonEnabled());
}

}  // namespace
}  // namespace velmora::kit::window
