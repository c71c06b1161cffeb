/*
 * Compares the complete set of parts for each kind, with and without a message and a retry,
 * against a table.
 */
#include "kit/design/placeholder.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::design {
namespace {

TEST(Placeholder, ChildrenPerKind) {
  // Differs from the warning symbol, so an error that let the caller's symbol through would fail.
  const QString tray = QStringLiteral("inbox");
  const QString warning = QString::fromLatin1(kWarningSymbol);
  const struct {
    PlaceholderKind kind;
    bool message, retry;
    // Fields a case does not name are expected at their defaults, so a part that is switched on by
    // mistake fails the comparison too.
    PlaceholderParts parts;
  } cases[] = {
      // Loading ignores message, symbol and retry.
      {PlaceholderKind::Loading, true, true, {.indicator = true}},
      {PlaceholderKind::Empty, false, false, {.symbol = true, .symbolName = tray}},
      {PlaceholderKind::Empty, true, true, {.symbol = true, .symbolName = tray, .message = true, .retry = true}},
      // Error always shows the warning triangle in the danger colour.
      {PlaceholderKind::Error, false, false, {.symbol = true, .symbolName = warning, .dangerSymbol = true}},
      {PlaceholderKind::Error, true, true,
       {.symbol = true, .symbolName = warning, .dangerSymbol = true, .message = true, .retry = true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(placeholderParts(c.kind, tray, c.message, c.retry), c.parts) << static_cast<int>(c.kind);
}

}  // namespace
}  // namespace velmora::kit::design
