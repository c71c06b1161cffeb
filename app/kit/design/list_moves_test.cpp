/*
 * Checks how grouped lists are flattened into headings and rows, and which row an arrow key leads
 * to. One helper builds a group as a variant map and another a fixture of three such groups for
 * the flattening tests. The move tests use no groups at all: they pass a flat list of ids and
 * compare the index that comes back, which is empty when the key chooses no row.
 */
#include "kit/design/list_moves.hpp"

#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace velmora::kit::design {
namespace {

// Items carry their id under "slug", the same role name the tests hand to listEntries; the two
// must stay equal for the ids to be found.
QVariantMap group(const QString& id, const QVariant& title, const QStringList& itemIds) {
  QVariantList items;
  for (const QString& itemId : itemIds) items.append(QVariantMap{{QStringLiteral("slug"), itemId}});
  return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("items"), items}};
}

// The last title is an invalid QVariant, not an empty string: the tests expect no heading for the
// first and a heading for the second.
QVariantList twoDays() {
  return {group(QStringLiteral("today"), QStringLiteral("Today"), {QStringLiteral("a"), QStringLiteral("b")}),
          group(QStringLiteral("empty"), QStringLiteral("Nothing"), {}),
          group(QStringLiteral("undated"), QVariant(), {QStringLiteral("c")})};
}

TEST(ListEntries, HeadingsOnlyForTitledGroupsAndRowsInGroupOrder) {
  QVariantList groups = twoDays();
  groups.append(group(QStringLiteral("blank"), QString(), {}));  // an empty title still heads its group
  const auto entries = listEntries(groups, QStringLiteral("slug"));
  QStringList shape;
  // A heading becomes "#" plus its title and a row "group/id", so one list checks kind, order and
  // group together.
  for (const auto& e : entries)
    shape << (e.heading ? QStringLiteral("#") + e.title : e.groupId + u'/' + e.id.toString());
  EXPECT_EQ(shape, (QStringList{"#Today", "today/a", "today/b", "#Nothing", "undated/c", "#"}));
}

TEST(ListEntries, ReadsIdsFromObjectsAndMaps) {
  // The variant below holds only a pointer to this object, so it has to outlive the call that
  // reads it.
  QObject object;
  object.setProperty("slug", QStringLiteral("from-object"));
  const QVariantList groups{QVariantMap{
      {QStringLiteral("id"), QStringLiteral("g")},
      {QStringLiteral("items"), QVariantList{QVariant::fromValue(&object), QVariantMap{{"slug", 7}}}}}};
  const auto entries = listEntries(groups, QStringLiteral("slug"));
  ASSERT_EQ(entries.size(), 2);  // no title: no heading
  EXPECT_EQ(entries[0].id, QStringLiteral("from-object"));
  EXPECT_EQ(entries[1].id, 7);
}

TEST(ListMoves, ArrowKeysWalkItemsAcrossGroupsWithoutWrapping) {
  // Group borders do not appear here: going from "b" to "c" is simply index 1 to 2.
  const QVariantList flat{"a", "b", "c"};
  const struct {
    QVariant selection;
    ListMove move;
    std::optional<qsizetype> target;
  } cases[] = {
      {QVariant(), ListMove::Down, 0},                // nothing selected: the first item
      {QVariant(), ListMove::Up, 2},                  // ... or the last
      {QStringLiteral("gone"), ListMove::Down, 0},    // a selection in no group counts as none
      {QStringLiteral("gone"), ListMove::Up, 2},
      {QStringLiteral("b"), ListMove::Down, 2},       // crosses into the next group
      {QStringLiteral("b"), ListMove::Up, 0},
      {QStringLiteral("a"), ListMove::Up, 0},         // the ends hold: written again
      {QStringLiteral("c"), ListMove::Down, 2},
      {QStringLiteral("b"), ListMove::Left, std::nullopt},
      {QStringLiteral("b"), ListMove::Right, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(moveTarget(flat, c.selection, c.move), c.target)
        << c.selection.toString().toStdString() << " " << static_cast<int>(c.move);
  EXPECT_EQ(moveTarget({}, QVariant(), ListMove::Down), std::nullopt);
  EXPECT_EQ(moveTarget({}, QVariant(), ListMove::Up), std::nullopt);
  // 2.0 matches the integer 2 at index 1, so Down gives index 2.
  EXPECT_EQ(moveTarget({1, 2, 3}, 2.0, ListMove::Down), 2);  // numbers from script compare by value
}

TEST(ListMoves, RepeatedIdsMoveFromTheirFirstPosition) {
  // "a" stands at 0 and 2; Down gives 1, where counting from the second would give 3.
  EXPECT_EQ(moveTarget({"a", "b", "a", "c"}, QStringLiteral("a"), ListMove::Down), 1);
}

}  // namespace
}  // namespace velmora::kit::design
