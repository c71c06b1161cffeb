/*
 * Keeps the sessions as a flat list of lines, a heading and then its rows for each day. Each new
 * page regroups all sessions from their stored times, builds the new lines beside the old ones and
 * compares them, so the view hears of an insertion where possible and of a reset otherwise. Texts
 * are worked out on reading, from the zone and locale of the last page.
 */
#include "kit/agent_sessions/day_lines.hpp"

#include <QVariantMap>

#include <algorithm>

namespace velmora::kit::agent_sessions {

void DayLines::append(std::vector<api::SourceSummary> page, const QTimeZone& zone, const QLocale& locale) {
  // A copy, as nothing the view can read may change before a begin call.
  std::vector<std::optional<QDateTime>> created = created_;
  created.reserve(created.size() + page.size());
  for (const auto& source : page) created.push_back(source.createdDate());
  std::vector<DayGroup> days = groupByDay(created, zone);
  std::vector<Line> lines;
  lines.reserve(created.size() + days.size());
  for (std::size_t group = 0; group < days.size(); ++group) {
    lines.push_back({static_cast<int>(group), -1});
    for (const std::size_t row : days[group].rows) lines.push_back({static_cast<int>(group), static_cast<int>(row)});
  }
  // A page that only adds lines after those shown is an insertion: the list keeps its place.
  const bool addsAfter = zone == zone_ && locale == locale_ && lines.size() > lines_.size() &&
                         std::equal(lines_.begin(), lines_.end(), lines.begin(), [](const Line& a, const Line& b) {
                           // Indexes are enough to compare: each group has a row, so a newer day
                           // placed first turns {0,-1},{0,0} into {0,-1},{0,1} and fails here.
                           return a.group == b.group && a.source == b.source;
                         });
  // An empty page adds no line, so it takes the reset: an insertion must have at least one row.
  if (addsAfter)
    beginInsertRows({}, static_cast<int>(lines_.size()), static_cast<int>(lines.size()) - 1);
  else
    beginResetModel();
  sources_.reserve(sources_.size() + page.size());
  for (auto& source : page) sources_.push_back(std::move(source));
  created_ = std::move(created);
  days_ = std::move(days);
  lines_ = std::move(lines);
  zone_ = zone;
  locale_ = locale;
  timeFormat_ = locale.timeFormat(QLocale::ShortFormat);
  if (addsAfter)
    endInsertRows();
  else
    endResetModel();
}

void DayLines::clear() {
  beginResetModel();
  sources_.clear();
  created_.clear();
  days_.clear();
  lines_.clear();
  endResetModel();
}

QString DayLines::title(int line) const {
  return locale_.toString(days_[lines_[line].group].day.value_or(QDate(1, 1, 1)), QLocale::LongFormat);
}

QString DayLines::groupId(int line) const { return dayGroupId(days_[lines_[line].group].day); }

QVariant DayLines::lineId(int line) const { return sources_[lines_[line].source].id; }

// Local time goes through the zone, not toLocalTime(): the C library's conversion looks at
// the zone file on every call.
QVariant DayLines::item(int line) const {
  // Needs a session's line: a heading's source is -1, no valid index.
  const auto row = static_cast<std::size_t>(lines_[line].source);
  const api::SourceSummary& source = sources_[row];
  const auto& created = created_[row];
  return QVariantMap{
      {QStringLiteral("id"), source.id},
      {QStringLiteral("project"), source.project.value_or(QStringLiteral("no project"))},
      {QStringLiteral("place"), source.path.value_or(source.id)},
      {QStringLiteral("time"), created ? locale_.toString(created->toTimeZone(zone_).time(), timeFormat_) : QString()},
  };
}

}  // namespace velmora::kit::agent_sessions
