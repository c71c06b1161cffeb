/*
 * Runs a table of amounts and locale names through the dollar formatter and compares the exact
 * text, so rounding, grouping and the sign's place are all fixed.
 */
#include "kit/design/money.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::kit::design {
namespace {

TEST(Money, DollarsInTheLocalesOwnNotation) {
  const struct {
    const char* name;
    const char* locale;
    double dollars;
    std::optional<FractionDigits> fraction;
    QString text;
  } cases[] = {
      {"US English, two digits", "en_US", 12.346, std::nullopt, QStringLiteral("$12.35")},
      {"grouping", "en_US", 1234567.5, std::nullopt, QStringLiteral("$1,234,567.50")},
      {"zero", "en_US", 0, std::nullopt, QStringLiteral("$0.00")},
      {"two to four digits: trailing zeros go", "en_US", 0.5, FractionDigits{2, 4}, QStringLiteral("$0.50")},
      {"two to four digits: four kept", "en_US", 0.123456, FractionDigits{2, 4}, QStringLiteral("$0.1235")},
      {"German: comma and the sign after", "de_DE", 12.5, std::nullopt, QStringLiteral("12,50\u00A0$")},
      {"not a number", "en_US", std::nan(""), std::nullopt, QStringLiteral("\u2014")},
      {"French: narrow space grouping", "fr_FR", 1234.5, std::nullopt, QStringLiteral("1\u202F234,50\u00A0$US")},
  };
  for (const auto& c : cases) {
    // All cases share one expectation, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(usd(c.dollars, QLocale(QString::fromLatin1(c.locale)), c.fraction), c.text);
  }
}

}  // namespace
}  // namespace velmora::kit::design
