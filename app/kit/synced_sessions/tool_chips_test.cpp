/*
 * Checks how names are counted, ordered, cut and written out. A table of cases runs through
 * ToolChips::of, and the subagent line is then held to the same order.
 */
#include "kit/synced_sessions/tool_chips.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::sessions {
namespace {

// Reads the literals as UTF-8, since some cases hold characters outside ASCII.
std::vector<QString> toolChipNames(std::initializer_list<const char*> names) {
  std::vector<QString> list;
  for (const char* name : names) list.push_back(QString::fromUtf8(name));
  return list;
}

TEST(ToolChips, CountsAndOrdersNamesByScalarValue) {
  // Each case gives the input names, the expected chip texts in order, and the expected text for
  // what was left out.
  const struct {
    const char* name;
    std::vector<QString> names;
    std::vector<QString> texts;
    QString more;
  } cases[] = {
      {"none", {}, {}, ""},
      {"repeats counted, order by name not count", toolChipNames({"b", "a", "b", "c", "b", "a"}),
       {"a \u00D72", "b \u00D73", "c"}, ""},
      {"capitals before small letters", toolChipNames({"read", "Write", "edit", "Bash"}), {"Bash", "Write", "edit", "read"}, ""},
      // U+1F600 is above U+FFFD as a scalar, below it as UTF-16 units (0xD83D...).
      {"beyond the basic plane sorts last", toolChipNames({"\U0001F600", "\uFFFD", "z"}), {"z", "\uFFFD", "\U0001F600"}, ""},
      {"eight shown", toolChipNames({"a", "b", "c", "d", "e", "f", "g", "h"}), {"a", "b", "c", "d", "e", "f", "g", "h"}, ""},
      {"nine distinct: eight and +1", toolChipNames({"i", "h", "g", "f", "e", "d", "c", "b", "a", "a"}),
       {"a \u00D72", "b", "c", "d", "e", "f", "g", "h"}, "+1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Uses the default limit of eight. In the last case ten names make nine distinct ones: "a" is
    // counted twice and takes one chip, and "i", last in order, becomes the "+1".
    const ToolChips row = ToolChips::of(c.names);
    std::vector<QString> texts;
    for (const auto& chip : row.chips) texts.push_back(chip.text());
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(row.moreText(), c.more);
  }
}

TEST(ToolChips, SubagentSummaryCountsEveryNameInTheSameOrder) {
  // Only the name is set, because the summary reads nothing else.
  const auto subagents = [](std::initializer_list<const char*> names) {
    std::vector<SessionRecord::Subagent> list;
    for (const char* name : names) {
      SessionRecord::Subagent subagent;
      subagent.name = QString::fromUtf8(name);
      list.push_back(subagent);
    }
    return list;
  };
  // Three subagents with two distinct names: the total counts subagents, and a single one still
  // shows its ×1, unlike a chip.
  EXPECT_EQ(SubagentList::summary(subagents({"review", "explore", "explore"})), u"3 (explore \u00D72, review \u00D71)");
  EXPECT_EQ(SubagentList::summary(subagents({"solo"})), u"1 (solo \u00D71)");
  EXPECT_EQ(SubagentList::summary(subagents({"\U0001F600", "\uFFFD", "Z"})), u"3 (Z \u00D71, \uFFFD \u00D71, \U0001F600 \u00D71)");
}

}  // namespace
}  // namespace velmora::kit::sessions
