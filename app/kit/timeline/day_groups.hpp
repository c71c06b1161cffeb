#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QVariantList>

#include <cstddef>
#include <optional>
#include <vector>

#include "kit/api/records/sources.hpp"

// Synced sessions by the local calendar day they were made on, latest day first.
namespace velmora::kit::timeline {

struct DayGroup {
  std::optional<QDate> day;          // none: the sessions without a usable time, always last
  std::vector<std::size_t> rows;     // positions in the list given, in its order

  friend bool operator==(const DayGroup&, const DayGroup&) = default;
};

// `created`: each session's time, none when absent or unreadable. Rows keep the list's
// order inside a day (the server's), whatever their times.
std::vector<DayGroup> groupByDay(const std::vector<std::optional<QDateTime>>& created, const QTimeZone& zone);

// The group's id, "yyyy-MM-dd" in Western digits whatever the language; the undated group
// takes the first day of year 1, as the earliest key there is.
QString dayGroupId(const std::optional<QDate>& day);

// The groups as the page's list takes them: {id, title (the date in the locale's long
// form), items: [{id, project, place, time}]}, where a row without a project reads "no
// project", one without a path shows its id, and one without a usable time shows none.
// Times of day are read in `zone`, the one the days were grouped in.
QVariantList dayGroupList(const std::vector<DayGroup>& groups, const std::vector<api::SourceSummary>& sources,
                          const std::vector<std::optional<QDateTime>>& created, const QTimeZone& zone,
                          const QLocale& locale);

}  // namespace velmora::kit::timeline
