/*
 * Checks which file names count as fonts and which installed family a role gets.
 */
#include "kit/design/font_files.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::design {
namespace {

TEST(FontFiles, FontExtensionsInAnyCase) {
  // The ending has to be the last one, so "fonts.woff2.txt" is refused, and the dot is part of it,
  // so "woff2" is too.
  const struct {
    const char16_t* name;
    bool font;
  } cases[] = {
      {u"Display.TTF", true},  {u"Mono.otf", true},  {u"text-latin-400.woff2", true},
      {u"text.woff", true},    {u"OFL.txt", false},  {u"fonts.woff2.txt", false},
      {u".woff2", false},      {u"woff2", false},    {u"Display.ttc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isFontFileName(c.name), c.font) << QString::fromUtf16(c.name).toStdString();
}

TEST(FontFiles, ExactFamilyFirstThenTheFirstLongerOne) {
  // The order is deliberate: a longer JetBrains name stands before the exact one, and the 96pt
  // family before the 12pt one that sorts first.
  const QStringList installed{"DejaVu Sans", "JetBrains Mono NL", "JetBrains Mono", "Bricolage Grotesque 96pt ExtraBold",
                              "Bricolage Grotesque 12pt"};
  EXPECT_EQ(familyForRole(u"JetBrains Mono", installed), "JetBrains Mono");
  EXPECT_EQ(familyForRole(u"Bricolage Grotesque", installed), "Bricolage Grotesque 12pt");
  EXPECT_EQ(familyForRole(u"Hanken Grotesk", installed), std::nullopt);
  EXPECT_EQ(familyForRole(u"Bricolage Grotesque", {"bricolage grotesque"}), std::nullopt);  // names are exact
}

}  // namespace
}  // namespace velmora::kit::design
