/*
 * Turns names and blocks of text into the short strings drawn beside a transcript's turns. Tool
 * and subagent names share one path: they are counted and sorted first, then written as separate
 * chips or as one joined line. Output text is measured by one line counter, which feeds both its
 * label and its default open state.
 */
#include "kit/this_computer/transcript_text.hpp"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <map>

#include "kit/synced_sessions/tool_call_summary.hpp"

namespace velmora::kit::this_computer {

namespace {

// Counted by name, ordered by scalar value.
std::vector<std::pair<QString, int>> countedNames(const std::vector<QString>& names) {
  // The comparator is a function pointer, so the map must be handed &scalarLess as well as its
  // type; a pointer built by default would be null.
  std::map<QString, int, decltype(&scalarLess)> counts(&scalarLess);
  for (const QString& name : names) ++counts[name];
  return {counts.begin(), counts.end()};
}

}  // namespace

TurnKind turnKind(const QString& role) {
  if (role == u"user") return TurnKind::User;
  if (role == u"reasoning") return TurnKind::Reasoning;
  if (role == u"event") return TurnKind::Event;
  return TurnKind::Agent;
}

bool scalarLess(const QString& a, const QString& b) {
  // Plain QString order compares UTF-16 units and would put U+1F600 (D83D DE00) before U+FF5E; as
  // scalars it comes after.
  const auto left = a.toUcs4();
  const auto right = b.toUcs4();
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

ToolChips toolChips(const std::vector<QString>& names) {
  ToolChips result;
  const auto counted = countedNames(names);
  for (const auto& [name, count] : counted) {
    // Names are distinct by now: ten of them give eight chips and more = 2, however often the
    // dropped ones were used.
    if (result.chips.size() == 8) {
      ++result.more;
      continue;
    }
    result.chips.append(count > 1 ? name + QStringLiteral(" \u00d7") + QString::number(count) : name);
  }
  return result;
}

QString subagentSummary(const std::vector<sessions::SessionRecord::Subagent>& subagents) {
  std::vector<QString> names;
  names.reserve(subagents.size());
  for (const auto& subagent : subagents) names.push_back(subagent.name);
  QStringList entries;
  for (const auto& [name, count] : countedNames(names)) entries.append(name + QStringLiteral(" \u00d7") + QString::number(count));
  // The leading number counts subagents, not distinct names; an empty list gives "0 ()".
  return QString::number(subagents.size()) + QStringLiteral(" (") + entries.join(QStringLiteral(", ")) + u')';
}

QString outputLabel(const QString& output) {
  const std::int64_t lines = sessions::ToolCallSummary::lineCount(output);
  return QStringLiteral("Output \u00b7 ") + QString::number(lines) + (lines == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"));
}

bool outputOpensByDefault(const QString& output) { return sessions::ToolCallSummary::lineCount(output) <= 8; }

QString cutToCharacters(const QString& text, qsizetype limit) {
  if (text.size() <= limit) return text;  // never more characters than UTF-16 units
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  qsizetype counted = 0;
  while (graphemes.toNextBoundary() != -1) {
    if (++counted == limit) {
      const qsizetype end = graphemes.position();
      // If the last counted character ends the text, nothing was cut: five emoji of two units each
      // exceed limit 5 in units but come back whole.
      return end >= text.size() ? text : text.left(end) + QStringLiteral("\u2026");
    }
  }
  return text;
}

}  // namespace velmora::kit::this_computer
