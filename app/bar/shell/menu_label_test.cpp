#include "shell/menu_label.hpp"

#include <gtest/gtest.h>

namespace velmora::bar {
namespace {

// Labels come as the tray menu writes them, every "&" doubled. Over the bus, Qt then turns
// the first "&" of the text into dbusmenu's "_" unless it ends the text.
TEST(MenuLabel, EntriesReadAsTypedWhereverTheMenuIsDrawn) {
  const struct {
    const char* label;
    const char* widget;
    const char* dbusMenu;
  } cases[] = {
      {"Sync Now", "Sync Now", "Sync Now"},
      {"my_repo_x", "my_repo_x", "my__repo__x"},
      {"R&&D", "R&&D", "&R&D"},                  // sent as "_R&D": R is the access key
      {"a_b&&c", "a_b&&c", "a&_b&c"},            // sent as "a__b&c"
      {"&&x_y&&", "&&x_y&&", "&&x__y&"},          // sent as "_&x__y&"
      {"Tom &&", "Tom &&", "Tom &"},              // a last "&" is left alone
      {"__init__ &&", "__init__ &&", "____init____ &"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(menuEntryText(QString::fromUtf8(c.label), MenuLabels::Widget).toStdString(), c.widget);
    EXPECT_EQ(menuEntryText(QString::fromUtf8(c.label), MenuLabels::DBusMenu).toStdString(), c.dbusMenu);
  }
}

}  // namespace
}  // namespace velmora::bar
