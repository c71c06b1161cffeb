#pragma once

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <optional>
#include <vector>

#include "kit/agent_sessions/day_groups.hpp"
#include "kit/api/records/sources.hpp"
#include "kit/design/list_lines.hpp"

// The synced sessions as the page's list shows them: a heading per local day, latest day
// first, each followed by that day's sessions in the order they arrived. A line is two
// numbers; its texts are made when the list reads it, so a long list costs no map per row.
namespace velmora::kit::agent_sessions {

// The base named in full: the QML type registry reads it as written.
class DayLines : public velmora::kit::design::ListLines {
  Q_OBJECT

 public:
  using design::ListLines::ListLines;

  const std::vector<api::SourceSummary>& sources() const { return sources_; }
  const std::vector<DayGroup>& days() const { return days_; }

  // Adds a page after the sessions already here and groups them all again: days in
  // `zone`, titles and times of day in `locale`.
  void append(std::vector<api::SourceSummary> page, const QTimeZone& zone, const QLocale& locale);
  void clear();

 protected:
  int lineCount() const override { return static_cast<int>(lines_.size()); }
  bool isHeading(int line) const override { return lines_[line].source < 0; }
  QString title(int line) const override;
  QString groupId(int line) const override;
  QVariant lineId(int line) const override;
  // {id, project, place, time}: "no project" for a session without one, its id for one
  // without a path, no time for one without a usable time.
  QVariant item(int line) const override;

 private:
  struct Line {
    int group;
    int source;  // negative: the group's heading
  };

  std::vector<api::SourceSummary> sources_;
  std::vector<std::optional<QDateTime>> created_;  // each session's time, read once
  std::vector<DayGroup> days_;
  std::vector<Line> lines_;
  QTimeZone zone_;
  QLocale locale_;
  QString timeFormat_;
};

}  // namespace velmora::kit::agent_sessions
