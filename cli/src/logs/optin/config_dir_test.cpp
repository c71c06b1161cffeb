/*
 * Checks the choice of configuration folder on given values, so the machine's own environment has
 * no influence.
 */
#include "logs/optin/config_dir.hpp"

#include <gtest/gtest.h>

namespace velmora::logs {
namespace {

TEST(ConfigDir, PrefersAnAbsoluteXdgFolderThenHome) {
  using Opt = std::optional<std::string_view>;
  EXPECT_EQ(*config_dir_from(Opt("/x"), Opt("/h")), "/x/velmora");
  EXPECT_EQ(*config_dir_from(Opt("rel/x"), Opt("/h")), "/h/.config/velmora");
  EXPECT_EQ(*config_dir_from(Opt(""), Opt("/h")), "/h/.config/velmora");
  EXPECT_EQ(*config_dir_from(std::nullopt, Opt("/h")), "/h/.config/velmora");
  // An unusable XDG value must not be taken as a last resort: with HOME empty or unset, "rel" ends
  // in the error.
  for (Opt home : {Opt(""), Opt()}) {
    auto dir = config_dir_from(Opt("rel"), home);
    ASSERT_FALSE(dir);
    EXPECT_EQ(dir.error().message(), "could not find a config directory: set XDG_CONFIG_HOME or HOME");
  }
}

}  // namespace
}  // namespace velmora::logs
