/*
 * Feeds awkward texts through menuText at its default limit of 100 characters and checks both the
 * label and the tooltip.
 */
#include "kit/tray/menu_text.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::tray {
namespace {

TEST(MenuText, OutsideTextBecomesOneSafeEntry) {
  const QString hundred(100, QLatin1Char('x'));
  const QString emoji = QStringLiteral("\U0001F600");  // two UTF-16 units, one character
  struct Case {
    QString text;
    QString label;
    QString toolTip;
  };
  // A label is cut before "&" is doubled. The last case has 102 characters: 99 are kept (98 x and
  // the "&"), the ellipsis makes 100, and doubling brings the label to 101. Its tooltip keeps the
  // single "&" and has a space for the line break. The emoji case is cut after 99 characters,
  // which is 198 units.
  const Case cases[] = {
      {QStringLiteral("Tom & Jerry"), QStringLiteral("Tom && Jerry"), {}},
      {QStringLiteral("&&"), QStringLiteral("&&&&"), {}},
      {QStringLiteral("one\ntwo\r\nthree\tfour"), QStringLiteral("one two  three four"), {}},
      {QStringLiteral("a\u2028b\u0085c\u202Ed\u2067e"), QStringLiteral("a b c d e"), {}},
      {QStringLiteral("<b>bold</b>"), QStringLiteral("<b>bold</b>"), {}},
      {QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00), QStringLiteral("\uFFFDa\uFFFD"), {}},
      {hundred, hundred, {}},
      {hundred + QStringLiteral("y&"), QString(99, QLatin1Char('x')) + QStringLiteral("…"), hundred + QStringLiteral("y&")},
      {emoji.repeated(101), emoji.repeated(99) + QStringLiteral("…"), emoji.repeated(101)},
      {QString(98, QLatin1Char('x')) + QStringLiteral("&\n") + QStringLiteral("zz"),
       QString(98, QLatin1Char('x')) + QStringLiteral("&&…"), QString(98, QLatin1Char('x')) + QStringLiteral("& zz")},
  };
  for (const Case& c : cases) {
    const MenuText shown = menuText(c.text);
    EXPECT_EQ(shown.label, c.label) << c.text.toStdString();
    EXPECT_EQ(shown.toolTip, c.toolTip) << c.text.toStdString();
  }
}

}  // namespace
}  // namespace velmora::kit::tray
