/*
 * Builds a small grouped list through the setters and reads it back through the model's roles,
 * then walks it with the arrow keys and empties it.
 */
#include "kit/design/group_lines.hpp"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora::kit::design {
namespace {

TEST(GroupLines, GroupsBecomeHeadingAndRowLinesWithTheirRoles) {
  GroupLines lines;
  // Attached before the first change, so it watches each reset; an inconsistency in the model ends
  // the run.
  QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
  // Differs from the default "id", so the setter does not return early and resets the model once
  // while it is still empty.
  lines.setIdKey(QStringLiteral("slug"));
  const QVariantMap first{{"slug", "a"}, {"name", "First"}};
  lines.setGroups({QVariantMap{{"id", "today"}, {"title", "Today"}, {"items", QVariantList{first}}},
                   QVariantMap{{"id", "later"}, {"items", QVariantList{QVariantMap{{"slug", "b"}}}}}});
  EXPECT_EQ(resets.count(), 2);  // the key, then the groups
  ASSERT_EQ(lines.rowCount(), 3);  // "later" has no title: no heading
  const auto at = [&](int line, ListLines::Role role) { return lines.index(line).data(role); };
  EXPECT_EQ(at(0, ListLines::HeadingRole), true);
  EXPECT_EQ(at(0, ListLines::TitleRole), QStringLiteral("Today"));
  // A heading has no identity, which keeps it from being selected.
  EXPECT_EQ(at(0, ListLines::LineIdRole), QVariant());
  EXPECT_EQ(at(1, ListLines::HeadingRole), false);
  EXPECT_EQ(at(1, ListLines::GroupIdRole), QStringLiteral("today"));
  EXPECT_EQ(at(1, ListLines::LineIdRole), QStringLiteral("a"));
  EXPECT_EQ(at(1, ListLines::ItemRole), first);
  EXPECT_EQ(at(2, ListLines::GroupIdRole), QStringLiteral("later"));
  EXPECT_EQ(lines.roleNames().value(ListLines::LineIdRole), "lineId");
  // Arrow keys walk rows only; the line returned is the row's own.
  EXPECT_EQ(lines.moveLine(QVariant(), ListMove::Down), 1);
  EXPECT_EQ(lines.moveLine(QStringLiteral("a"), ListMove::Down), 2);
  EXPECT_EQ(lines.moveLine(QStringLiteral("a"), ListMove::Up), 1);
  lines.setGroups({});
  EXPECT_EQ(lines.rowCount(), 0);
  // With no rows there is no line to return, not even 0.
  EXPECT_EQ(lines.moveLine(QVariant(), ListMove::Down), std::nullopt);
}

}  // namespace
}  // namespace velmora::kit::design
