/*
 * Sorts sessions into the calendar days of a given zone and turns the groups into nested variant
 * lists for a page. Grouping works on times alone and yields row positions; the list step uses
 * those positions to look up each session's record and time. Both steps must therefore get lists
 * in the same order, and the same zone, or a row could show a time that doesn't belong to its day.
 */
#include "kit/timeline/day_groups.hpp"

#include <algorithm>
#include <unordered_map>

#include <QVariantMap>

namespace velmora::kit::timeline {

namespace {

// Local time goes through the zone, not toLocalTime(): the C library's conversion looks at
// the zone file on every call, which made 10,000 rows several times slower.
QVariantMap dayGroupRow(const api::SourceSummary& source, const std::optional<QDateTime>& created,
                        const QTimeZone& zone, const QLocale& locale, const QString& timeFormat) {
  QVariantMap row;
  row.insert(QStringLiteral("id"), source.id);
  row.insert(QStringLiteral("project"), source.project.value_or(QStringLiteral("no project")));
  row.insert(QStringLiteral("place"), source.path.value_or(source.id));
  row.insert(QStringLiteral("time"), created ? locale.toString(created->toTimeZone(zone).time(), timeFormat) : QString());
  return row;
}

}  // namespace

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
    // The index a new group would get is offered with the day; if the day is known, the slot keeps
    // its old index and nothing is added. Indexes stay valid while the vector grows, but the sort
    // below moves groups, so byDay and undated can't be used after it.
    const auto [slot, added] = byDay.try_emplace(day.toJulianDay(), groups.size());
    if (added) groups.push_back({day, {}});
    groups[slot->second].rows.push_back(row);
  }
  // Latest day first; the undated group sorts as the earliest of all.
  std::ranges::sort(groups, [](const DayGroup& a, const DayGroup& b) {
    // Two undated groups compare as equal, as a strict ordering requires; a dated one goes before
    // an undated one.
    if (!a.day || !b.day) return a.day.has_value() && !b.day.has_value();
    return *a.day > *b.day;
  });
  return groups;
}

QString dayGroupId(const std::optional<QDate>& day) {
  return day.value_or(QDate(1, 1, 1)).toString(QStringLiteral("yyyy-MM-dd"));
}

QVariantList dayGroupList(const std::vector<DayGroup>& groups, const std::vector<api::SourceSummary>& sources,
                          const std::vector<std::optional<QDateTime>>& created, const QTimeZone& zone,
                          const QLocale& locale) {
  const QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
  QVariantList list;
  list.reserve(static_cast<qsizetype>(groups.size()));
  for (const auto& group : groups) {
    QVariantList items;
    items.reserve(static_cast<qsizetype>(group.rows.size()));
    for (const std::size_t row : group.rows) items.append(dayGroupRow(sources[row], created[row], zone, locale, timeFormat));
    QVariantMap entry;
    entry.insert(QStringLiteral("id"), dayGroupId(group.day));
    entry.insert(QStringLiteral("title"), locale.toString(group.day.value_or(QDate(1, 1, 1)), QLocale::LongFormat));
    entry.insert(QStringLiteral("items"), items);
    list.append(entry);
  }
  return list;
}

}  // namespace velmora::kit::timeline
