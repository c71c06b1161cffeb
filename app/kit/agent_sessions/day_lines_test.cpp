/*
 * Checks the list through its roles, as a view reads it, rather than through its inner lines. One
 * helper makes a session, another flattens the rows into strings such as "#title" and "day/id", so
 * a test can compare the whole list at once. Signal spies tell a page that resets the list from
 * one that is inserted at its end. A model tester watches the fixture's list throughout.
 */
#include "kit/agent_sessions/day_lines.hpp"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora::kit::agent_sessions {
namespace {

using DayLineRole = design::ListLines::Role;

// The time is passed on as text, so a test can hand in an unreadable one; {} for project or path
// makes a session without it.
api::SourceSummary daySource(const char* id, std::optional<QString> project, std::optional<QString> path,
                             const char* created) {
  return {.id = id, .kind = "agent_log", .path = std::move(path), .project = std::move(project), .createdAt = created};
}

QVariant dayLineData(const DayLines& lines, int line, DayLineRole role) { return lines.index(line).data(role); }

// Headings as "#title", rows as "groupId/id".
QStringList dayLinesShape(const DayLines& lines) {
  QStringList shape;
  for (int line = 0; line < lines.rowCount(); ++line) {
    shape << (dayLineData(lines, line, DayLineRole::HeadingRole).toBool()
                  ? u'#' + dayLineData(lines, line, DayLineRole::TitleRole).toString()
                  : dayLineData(lines, line, DayLineRole::GroupIdRole).toString() + u'/' +
                        dayLineData(lines, line, DayLineRole::LineIdRole).toString());
  }
  return shape;
}

class DayLinesTest : public ::testing::Test {
 protected:
  const QLocale english{QLocale::English, QLocale::UnitedStates};
  const QTimeZone tokyo{"Asia/Tokyo"};  // 14:05 UTC is 23:05 there, the same day
  DayLines lines;
  // Declared after lines, so it is built once the list exists and goes before it. Fatal ends the
  // run at the first broken model rule.
  QAbstractItemModelTester tester{&lines, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DayLinesTest, HeadingPerDayThenItsRowsWithWhatASourceLacksFilledIn) {
  // b's time cannot be read, so it lands under the undated heading, last, though it came second; c
  // at 18:00 Tokyo time stays behind a at 23:05, in arrival order.
  lines.append({daySource("a", "alpha", "/r/a.jsonl", "2026-03-02T14:05:00Z"), daySource("b", {}, {}, "yesterday"),
                daySource("c", "<b>x</b>", "/r/c.jsonl", "2026-03-02T09:00:00Z")},
               tokyo, english);
  EXPECT_EQ(dayLinesShape(lines), (QStringList{"#Monday, March 2, 2026", "2026-03-02/a", "2026-03-02/c",
                                         "#Monday, January 1, 0001", "0001-01-01/b"}));
  EXPECT_EQ(dayLineData(lines, 1, DayLineRole::TitleRole), QVariant());  // rows have no title, headings no id or item
  EXPECT_EQ(dayLineData(lines, 0, DayLineRole::LineIdRole), QVariant());
  EXPECT_EQ(dayLineData(lines, 0, DayLineRole::ItemRole), QVariant());
  const QVariantMap dated = dayLineData(lines, 1, DayLineRole::ItemRole).toMap();
  EXPECT_EQ(dated, (QVariantMap{{"id", "a"},
                                {"project", "alpha"},
                                {"place", "/r/a.jsonl"},
                                {"time", english.toString(QTime(23, 5), QLocale::ShortFormat)}}));
  // The model hands markup in a project name on unaltered.
  EXPECT_EQ(dayLineData(lines, 2, DayLineRole::ItemRole).toMap().value("project"), QStringLiteral("<b>x</b>"));
  const QVariantMap undated = dayLineData(lines, 4, DayLineRole::ItemRole).toMap();
  EXPECT_EQ(undated, (QVariantMap{{"id", "b"}, {"project", "no project"}, {"place", "b"}, {"time", QString()}}));
}

TEST_F(DayLinesTest, APageJoinsTheDaysAlreadyShownAndClearEmpties) {
  QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
  const QTimeZone utc("UTC");
  lines.append({daySource("a", "p", {}, "2026-03-02T10:00:00Z"), daySource("b", "p", {}, "2026-03-01T10:00:00Z")},
               utc, english);
  // d opens a day above those shown, so the lines change from the top and the page cannot be an
  // insertion; c joins a's day below it.
  lines.append({daySource("c", "p", {}, "2026-03-02T08:00:00Z"), daySource("d", "p", {}, "2026-03-03T08:00:00Z")},
               utc, english);
  EXPECT_EQ(dayLinesShape(lines), (QStringList{"#Tuesday, March 3, 2026", "2026-03-03/d", "#Monday, March 2, 2026",
                                         "2026-03-02/a", "2026-03-02/c", "#Sunday, March 1, 2026", "2026-03-01/b"}));
  EXPECT_EQ(lines.sources().size(), 4U);
  lines.clear();
  EXPECT_EQ(lines.rowCount(), 0);
  EXPECT_TRUE(lines.sources().empty());
  EXPECT_TRUE(lines.days().empty());
  // One for the first page, whose zone differs from the list's initial one, one for the second
  // page and one for clear().
  EXPECT_EQ(resets.count(), 3);
}

TEST_F(DayLinesTest, AnOlderPageIsAddedAfterTheLinesShownWithoutAReset) {
  const QTimeZone utc("UTC");
  lines.append({daySource("a", "p", {}, "2026-03-02T10:00:00Z")}, utc, english);
  // Watched from here on, as the first page itself resets the list.
  QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&lines, &QAbstractItemModel::rowsInserted);
  lines.append({daySource("b", "p", {}, "2026-03-02T08:00:00Z"), daySource("c", "p", {}, "2026-03-01T08:00:00Z")},
               utc, english);
  EXPECT_EQ(dayLinesShape(lines), (QStringList{"#Monday, March 2, 2026", "2026-03-02/a", "2026-03-02/b",
                                         "#Sunday, March 1, 2026", "2026-03-01/c"}));
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 4);
}

}  // namespace
}  // namespace velmora::kit::agent_sessions
