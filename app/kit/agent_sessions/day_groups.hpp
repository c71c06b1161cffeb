#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstddef>
#include <optional>
#include <vector>

// Synced sessions by the local calendar day they were made on, latest day first.
namespace velmora::kit::agent_sessions {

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

}  // namespace velmora::kit::agent_sessions
