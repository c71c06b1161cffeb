/*
 * Checks the settings path for empty, absolute and relative values of the variable, with a fixed
 * home folder so that the machine's own environment plays no part.
 */
#include "kit/files/config_home.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::files {
namespace {

TEST(SettingsFilePath, UnderXdgConfigHomeOnlyWhenItIsAbsolute) {
  const struct {
    const char* xdg;
    const char* path;
  } cases[] = {
      {"", "/home/me/.config/Velmora/VelmoraBar.conf"},
      {"/x", "/x/Velmora/VelmoraBar.conf"},
      {"/x/", "/x/Velmora/VelmoraBar.conf"},
      {"rel", "/home/me/.config/Velmora/VelmoraBar.conf"},
      {"./x", "/home/me/.config/Velmora/VelmoraBar.conf"},
  };
  // "/x" and "/x/" must give the same path, without a doubled slash.
  for (const auto& c : cases) {
    EXPECT_EQ(settingsFilePath(QString::fromUtf8(c.xdg), QStringLiteral("/home/me")), QString::fromUtf8(c.path)) << c.xdg;
  }
}

}  // namespace
}  // namespace velmora::kit::files
