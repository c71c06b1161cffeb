/*
 * Runs flagValue over one table of stored variants and compares whole optionals, so a none can't
 * pass for false.
 */
#include "kit/files/settings_flag.hpp"

#include <QStringList>

#include <gtest/gtest.h>

namespace velmora::kit::files {
namespace {

TEST(SettingsFlag, ReadsOnlyWhatIsClearlyOnOrOff) {
  struct Case {
    QVariant stored;
    std::optional<bool> read;
  };
  // The number 2 and the two odd strings fail inside their own cases, while the list and 3.5 have
  // types that reach the default branch.
  const Case cases[] = {
      {true, true},        {false, false},       {QStringLiteral("true"), true}, {QStringLiteral("FALSE"), false},
      {QStringLiteral("1"), true}, {QStringLiteral("0"), false}, {1, true}, {0, false},
      {2, std::nullopt},   {QStringLiteral("yes please"), std::nullopt}, {QStringLiteral(""), std::nullopt},
      {QStringList{QStringLiteral("a"), QStringLiteral("b")}, std::nullopt}, {3.5, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(flagValue(c.stored), c.read) << c.stored.toString().toStdString();
}

}  // namespace
}  // namespace velmora::kit::files
