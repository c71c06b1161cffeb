#include "kit/design/appearance.hpp"

#include <QString>

#include <gtest/gtest.h>

namespace velmora::kit::design {
namespace {

TEST(SchemeRules, ForcedThenPortalThenPalette) {
  constexpr auto D = Scheme::Dark;
  constexpr auto L = Scheme::Light;
  const struct {
    const char16_t* variable;
    std::optional<std::uint32_t> portal;
    bool paletteDark;
    Scheme scheme;
  } cases[] = {
      {u"dark", 2, false, D},  {u"LIGHT", 1, true, L},  // the variable wins over everything
      {u"", 1, false, D},      {u"", 0, true, L},       // the portal wins over the palette
      {u"", 2, true, L},       {u"", 7, false, L},      // only 1 is dark
      {u"dim", std::nullopt, true, D},                   // an unknown word forces nothing
      {u" dark", std::nullopt, false, L},
      {u"", std::nullopt, false, L},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolveScheme(forcedScheme(c.variable), c.portal, c.paletteDark), c.scheme)
        << QString::fromUtf16(c.variable).toStdString();
}

TEST(SchemeRules, PaletteDarkWhenTextIsLighterThanWindow) {
  EXPECT_TRUE(paletteIsDark(30, 230));
  EXPECT_FALSE(paletteIsDark(239, 0));
  EXPECT_FALSE(paletteIsDark(128, 128));
}

}  // namespace
}  // namespace velmora::kit::design
