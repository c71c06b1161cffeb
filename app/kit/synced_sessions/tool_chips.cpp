/*
 * Counts names in a map sorted by code point and turns the counts into text. A turn's tool calls
 * become a row of chips with a limit, a record's subagents one line without a limit. Both use the
 * same counting, so their order agrees.
 */
#include "kit/synced_sessions/tool_chips.hpp"

#include <algorithm>
#include <map>

namespace velmora::kit::sessions {

namespace {

struct ScalarOrder {
  bool operator()(const QString& a, const QString& b) const { return scalarLess(a, b); }
};

// Each distinct name with its count, in scalar order.
std::vector<ToolChips::Chip> countedChipNames(const std::vector<QString>& names) {
  std::map<QString, std::int64_t, ScalarOrder> counts;
  for (const QString& name : names) ++counts[name];
  std::vector<ToolChips::Chip> chips;
  chips.reserve(counts.size());
  for (const auto& [name, count] : counts) chips.push_back({name, count});
  return chips;
}

}  // namespace

// Strict ordering, as the map requires: equal texts are not less than each other, and a text sorts
// before any longer one that begins with it.
bool scalarLess(const QString& a, const QString& b) {
  // Compares code points: a surrogate pair (U+10000 and up) counts as its scalar value.
  const QList<uint> x = a.toUcs4();
  const QList<uint> y = b.toUcs4();
  return std::lexicographical_compare(x.cbegin(), x.cend(), y.cbegin(), y.cend());
}

QString ToolChips::Chip::text() const {
  if (count < 2) return name;
  return name + QStringLiteral(" \u00D7") + QString::number(count);
}

ToolChips ToolChips::of(const std::vector<QString>& names, std::size_t shown) {
  ToolChips row;
  row.chips = countedChipNames(names);
  if (row.chips.size() > shown) {
    // Taken before the resize, which discards the size. The cut follows name order, so a frequent
    // name late in the order can be left out.
    row.more = static_cast<std::int64_t>(row.chips.size() - shown);
    row.chips.resize(shown);
  }
  return row;
}

QString ToolChips::moreText() const { return more > 0 ? QStringLiteral("+") + QString::number(more) : QString(); }

QString SubagentList::summary(const std::vector<SessionRecord::Subagent>& subagents) {
  std::vector<QString> names;
  names.reserve(subagents.size());
  for (const auto& subagent : subagents) names.push_back(subagent.name);
  QStringList entries;
  for (const auto& chip : countedChipNames(names)) entries << chip.name + QStringLiteral(" \u00D7") + QString::number(chip.count);
  // The leading number counts subagents, not distinct names, and a count of one is still written
  // out. An empty list gives "0 ()".
  return QString::number(subagents.size()) + QStringLiteral(" (") + entries.join(QStringLiteral(", ")) + u')';
}

}  // namespace velmora::kit::sessions
