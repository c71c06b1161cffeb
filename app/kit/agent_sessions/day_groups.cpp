/*
 * Sorts times into calendar days of a zone: one pass opens a group at a day's first time and
 * collects row positions, then the groups are put in order.
 */
#include "kit/agent_sessions/day_groups.hpp"

#include <algorithm>
#include <unordered_map>

namespace velmora::kit::agent_sessions {

std::vector<DayGroup> groupByDay(const std::vector<std::optional<QDateTime>>& created, const QTimeZone& zone) {
  std::vector<DayGroup> groups;
  std::unordered_map<qint64, std::size_t> byDay;  // Julian day to its group
  std::optional<std::size_t> undated;
  for (std::size_t row = 0; row < created.size(); ++row) {
    const auto& time = created[row];
    if (!time) {
      if (!undated) {
        undated = groups.size();
        groups.push_back({std::nullopt, {}});
      }
      groups[*undated].rows.push_back(row);
      continue;
    }
    const QDate day = time->toTimeZone(zone).date();
    // A known day keeps its slot; a new one takes groups.size(), the index the push below fills.
    // These indexes, like undated, hold only until the sort moves the groups.
    const auto [slot, added] = byDay.try_emplace(day.toJulianDay(), groups.size());
    if (added) groups.push_back({day, {}});
    groups[slot->second].rows.push_back(row);
  }
  // Latest day first; the undated group sorts as the earliest of all.
  std::ranges::sort(groups, [](const DayGroup& a, const DayGroup& b) {
    if (!a.day || !b.day) return a.day.has_value() && !b.day.has_value();
    return *a.day > *b.day;
  });
  return groups;
}

QString dayGroupId(const std::optional<QDate>& day) {
  return day.value_or(QDate(1, 1, 1)).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace velmora::kit::agent_sessions
