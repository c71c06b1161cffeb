#include "kit/agent_sessions/day_lines.hpp"

#include <QVariantMap>

namespace velmora::kit::timeline {

void DayLines::append(std::vector<api::SourceSummary> page, const QTimeZone& zone, const QLocale& locale) {
  beginResetModel();
  sources_.reserve(sources_.size() + page.size());
  created_.reserve(sources_.size() + page.size());
  for (auto& source : page) {
    created_.push_back(source.createdDate());
    sources_.push_back(std::move(source));
  }
  zone_ = zone;
  locale_ = locale;
  timeFormat_ = locale.timeFormat(QLocale::ShortFormat);
  days_ = groupByDay(created_, zone);
  lines_.clear();
  lines_.reserve(sources_.size() + days_.size());
  for (std::size_t group = 0; group < days_.size(); ++group) {
    lines_.push_back({static_cast<int>(group), -1});
    for (const std::size_t row : days_[group].rows) lines_.push_back({static_cast<int>(group), static_cast<int>(row)});
  }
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

}  // namespace velmora::kit::timeline
