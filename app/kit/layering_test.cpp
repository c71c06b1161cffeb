#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// The kit must never pull in the GUI libraries: its tests run without a display.
TEST(KitLayering, TheTestBinaryDoesNotLoadQtGui) {
  std::ifstream maps("/proc/self/maps");
  ASSERT_TRUE(maps.good());
  std::stringstream content;
  content << maps.rdbuf();
  EXPECT_EQ(content.str().find("libQt6Gui"), std::string::npos);
  EXPECT_NE(content.str().find("libQt6Network"), std::string::npos);  // the check itself reads the maps
}

}  // namespace
