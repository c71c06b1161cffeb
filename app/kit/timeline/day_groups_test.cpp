/*
 * Checks day grouping and the list built from it. The first test runs a table of times and zones
 * through groupByDay and compares group ids and row positions. The second follows three partly
 * filled records through createdDate, groupByDay and dayGroupList to the values a page would read.
 * Stamps and zones are fixed, so the results don't depend on the machine's clock or local zone.
 */
#include "kit/timeline/day_groups.hpp"

#include <gtest/gtest.h>

#include "kit/dates/iso_date.hpp"

namespace velmora::kit::timeline {
namespace {

std::vector<std::optional<QDateTime>> dayGroupTimes(std::initializer_list<const char*> stamps) {
  std::vector<std::optional<QDateTime>> times;
  // Text that doesn't parse has to come out as nullopt; the table expects "not a date" and "" in
  // the undated group.
  for (const char* stamp : stamps) times.push_back(dates::ISODate::parse(QString::fromLatin1(stamp)));
  return times;
}

// ids[i] and rows[i] describe the same expected group, in output order.
struct DayGroupCase {
  const char* name;
  const char* zone;
  std::vector<std::optional<QDateTime>> created;
  std::vector<QString> ids;
  std::vector<std::vector<std::size_t>> rows;
};

TEST(DayGroups, SplitAtLocalMidnightLatestDayFirstUndatedLast) {
  // 04:30Z and 05:30Z are 23:30 and 00:30 in New York (EST), but one day (13:30, 14:30) in Tokyo.
  const auto aroundMidnight = dayGroupTimes({"2026-01-15T04:30:00Z", "2026-01-15T05:30:00Z"});
  // In the server order case 17:00 stands between 08:00 and 09:00, so sorting rows by time would
  // give 0, 2, 1 and fail.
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
    // An unknown zone name gives an invalid zone, and the day checks after it would mean nothing.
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

TEST(DayGroups, ListRowsFillInWhatASourceLacks) {
  std::vector<api::SourceSummary> sources(3);
  sources[0] = {.id = "a", .kind = "agent_log", .path = "/r/a.jsonl", .project = "alpha", .createdAt = "2026-03-02T14:05:00Z"};
  // "yesterday" has to yield no date, which puts this record in the undated group; without project
  // and path it also shows both fallbacks.
  sources[1] = {.id = "b", .kind = "agent_log", .createdAt = "yesterday"};
  sources[2] = {.id = "c", .kind = "agent_log", .project = "<b>x</b>", .createdAt = "2026-03-02T09:00:00Z"};
  std::vector<std::optional<QDateTime>> created;
  for (const auto& source : sources) created.push_back(source.createdDate());
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QTimeZone zone("Asia/Tokyo");  // 14:05 UTC is 23:05 there, the same day
  const QVariantList list = dayGroupList(groupByDay(created, zone), sources, created, zone, english);
  ASSERT_EQ(list.size(), 2);
  const QVariantMap day = list[0].toMap();
  EXPECT_EQ(day.value("id").toString(), u"2026-03-02");
  EXPECT_EQ(day.value("title").toString(), u"Monday, March 2, 2026");
  const QVariantList rows = day.value("items").toList();
  // 09:00 UTC is 18:00 in Tokyo, so "c" shares the day with "a"; it stays second because it comes
  // later in sources, though its time is earlier.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap().value("project").toString(), u"alpha");
  EXPECT_EQ(rows[0].toMap().value("place").toString(), u"/r/a.jsonl");
  // The locale formats the expected time too, so the check holds whatever spacing its short form
  // uses.
  EXPECT_EQ(rows[0].toMap().value("time").toString(), english.toString(QTime(23, 5), QLocale::ShortFormat));
  EXPECT_EQ(rows[1].toMap().value("project").toString(), u"<b>x</b>");
  const QVariantMap undated = list[1].toMap().value("items").toList().front().toMap();
  EXPECT_EQ(list[1].toMap().value("id").toString(), u"0001-01-01");
  EXPECT_EQ(undated.value("project").toString(), u"no project");
  EXPECT_EQ(undated.value("place").toString(), u"b");
  EXPECT_EQ(undated.value("time").toString(), QString());
}

}  // namespace
}  // namespace velmora::kit::timeline
