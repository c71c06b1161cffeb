/*
 * Flattens groups into heading and row entries, and moves a selection among the row ids. An item's
 * id is read once while flattening.
 */
#include "kit/design/list_moves.hpp"

#include <QObject>
#include <QVariantMap>

namespace velmora::kit::design {

QVariant itemId(const QVariant& item, const QString& idKey) {
  // An object held as a pointer is read through its properties; other items are taken as maps.
  if (item.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
    const auto* object = item.value<QObject*>();
    return object ? object->property(idKey.toUtf8().constData()) : QVariant();
  }
  // A missing member gives an invalid id; the row is still listed.
  return item.toMap().value(idKey);
}

QList<ListEntry> listEntries(const QVariantList& groups, const QString& idKey) {
  QList<ListEntry> entries;
  for (const QVariant& groupValue : groups) {
    const QVariantMap group = groupValue.toMap();
    const QString groupId = group.value(QStringLiteral("id")).toString();
    const QVariant title = group.value(QStringLiteral("title"));
    // A missing, null or undefined title draws no heading; an empty one does.
    if (title.isValid() && !title.isNull())
      entries.append({.heading = true, .groupId = groupId, .title = title.toString()});
    for (const QVariant& item : group.value(QStringLiteral("items")).toList())
      entries.append({.heading = false, .groupId = groupId, .item = item, .id = itemId(item, idKey)});
  }
  return entries;
}

std::optional<qsizetype> moveTarget(const QVariantList& flat, const QVariant& selection, ListMove move) {
  // Past this point the list has at least one item, so last is 0 or more, and the move is up or
  // down.
  if (flat.isEmpty() || move == ListMove::Left || move == ListMove::Right) return std::nullopt;
  // An empty selection is not looked up, as it could match an item without an id. An id not found
  // also gives -1.
  const qsizetype current = selection.isValid() && !selection.isNull() ? flat.indexOf(selection) : -1;
  const qsizetype last = flat.size() - 1;
  if (move == ListMove::Up) return current < 0 ? last : std::max<qsizetype>(current - 1, 0);
  // With three items last is 2, so going down from 2 gives min(3, 2) and stays.
  return current < 0 ? 0 : std::min(current + 1, last);
}

}  // namespace velmora::kit::design
