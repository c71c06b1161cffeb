/*
 * Checks the grouping against a table: each case gives times and a zone, and the ids and row
 * positions that must come back in order. Stamps pass through the ISO date parser first, so
 * unreadable ones reach the grouping as absent times.
 */
#include "kit/agent_sessions/day_groups.hpp"

#include <gtest/gtest.h>

#include "kit/dates/iso_date.hpp"

namespace velmora::kit::agent_sessions {
namespace {

// An unreadable stamp must come out as no value: the undated case counts on "not a date" landing
// in the 0001-01-01 group as row 0.
std::vector<std::optional<QDateTime>> dayGroupTimes(std::initializer_list<const char*> stamps) {
  std::vector<std::optional<QDateTime>> times;
  for (const char* stamp : stamps) times.push_back(dates::ISODate::parse(QString::fromLatin1(stamp)));
  return times;
}

struct DayGroupCase {
  const char* name;
  const char* zone;
  std::vector<std::optional<QDateTime>> created;
  std::vector<QString> ids;
  // One inner list per id: {{1}, {0}} says the later day holds row 1 and the earlier one row 0.
  std::vector<std::vector<std::size_t>> rows;
};

TEST(DayGroups, SplitAtLocalMidnightLatestDayFirstUndatedLast) {
  // 04:30Z and 05:30Z are 23:30 and 00:30 in New York (EST), but one day (13:30, 14:30) in Tokyo.
  const auto aroundMidnight = dayGroupTimes({"2026-01-15T04:30:00Z", "2026-01-15T05:30:00Z"});
  const DayGroupCase cases[] = {
      {"New York: two days", "America/New_York", aroundMidnight, {"2026-01-15", "2026-01-14"}, {{1}, {0}}},
      {"Tokyo: one day", "Asia/Tokyo", aroundMidnight, {"2026-01-15"}, {{0, 1}}},
      {"rows keep the server order inside a day", "UTC",
       dayGroupTimes({"2026-03-02T08:00:00Z", "2026-03-02T17:00:00+00:00", "2026-03-02T09:00:00.5Z"}),
       {"2026-03-02"}, {{0, 1, 2}}},
      {"undated after every dated day", "UTC",
       dayGroupTimes({"not a date", "1970-01-01T00:00:00Z", "", "2026-03-02T08:00:00Z"}),
       {"2026-03-02", "1970-01-01", "0001-01-01"}, {{3}, {1}, {0, 2}}},
      {"absent times", "UTC", {std::nullopt, std::nullopt}, {"0001-01-01"}, {{0, 1}}},
      {"nothing", "UTC", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QTimeZone zone(QByteArray(c.zone));
    // An unknown zone name gives an invalid zone; stopping here keeps missing zone data from
    // showing up as wrong days.
    ASSERT_TRUE(zone.isValid());
    const auto groups = groupByDay(c.created, zone);
    std::vector<QString> ids;
    std::vector<std::vector<std::size_t>> rows;
    for (const auto& group : groups) {
      ids.push_back(dayGroupId(group.day));
      rows.push_back(group.rows);
    }
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(rows, c.rows);
  }
}

}  // namespace
}  // namespace velmora::kit::agent_sessions
