/*
 * Checks the button rules as plain functions, with no widget drawn: tables of inputs and results
 * for the opacity and the mnemonic text, and single checks for the lit state.
 */
#include "kit/design/buttons.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::design {
namespace {

TEST(Buttons, OpacityByStyleEnabledAndPressed) {
  // The eight rows are every combination of the two styles with enabled and pressed. Disabled rows
  // expect 0.4 whether pressed or not.
  const struct {
    ButtonStyle style;
    bool enabled, pressed;
    double opacity;
  } cases[] = {
      {ButtonStyle::Primary, true, false, 1.0}, {ButtonStyle::Primary, true, true, 0.8},
      {ButtonStyle::Primary, false, false, 0.4}, {ButtonStyle::Primary, false, true, 0.4},
      {ButtonStyle::Ghost, true, false, 1.0},   {ButtonStyle::Ghost, true, true, 0.7},
      {ButtonStyle::Ghost, false, false, 0.4},   {ButtonStyle::Ghost, false, true, 0.4},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(buttonOpacity(c.style, c.enabled, c.pressed), c.opacity)
        << static_cast<int>(c.style) << c.enabled << c.pressed;
  EXPECT_TRUE(ghostLive(true, true));
  EXPECT_FALSE(ghostLive(true, false));  // a disabled button under the pointer stays unlit
  EXPECT_FALSE(ghostLive(false, true));
}

TEST(Buttons, MnemonicMarkersAreNotDrawn) {
  // In "R&&D &Team" the pair leaves one ampersand, while the later single marker goes and its T
  // stays.
  const struct {
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {
      {u"Sync Now", u"Sync Now"}, {u"Projects && Sync", u"Projects & Sync"}, {u"&Open", u"Open"},
      {u"R&&D &Team", u"R&D Team"}, {u"Trailing &", u"Trailing &"},          {u"&&&", u"&&"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(mnemonicText(c.text), QString::fromUtf16(c.shown));
}

}  // namespace
}  // namespace velmora::kit::design
