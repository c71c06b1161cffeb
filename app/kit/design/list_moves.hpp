#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// The rules of the grouped, selectable list: what it shows in which order, and where the
// arrow keys take the selection. Groups are maps {id, title?, items}; an item's identity
// is its member (or property) named by the list's id key.
namespace velmora::kit::design {

// One line of the list: a group's heading or one item's row.
struct ListEntry {
  bool heading = false;
  QString groupId;
  QString title;  // heading only
  QVariant item;  // row only
  QVariant id;    // row only
};

enum class ListMove { Up, Down, Left, Right };

// The identity of `item` under `idKey`: a map's member or an object's property.
QVariant itemId(const QVariant& item, const QString& idKey);

// Headings (for groups that have a title, also an empty one) and rows, group after group.
QList<ListEntry> listEntries(const QVariantList& groups, const QString& idKey);

// Where an arrow key moves the selection, as a position in `flat` (the item ids in the
// order the keys walk them: all groups' items, headings skipped): nothing selected (or a
// selection in no group) starts at the first item going down and the last going up; the
// ends hold (no wrap-around); left, right and an empty list move nothing.
std::optional<qsizetype> moveTarget(const QVariantList& flat, const QVariant& selection, ListMove move);

}  // namespace velmora::kit::design
