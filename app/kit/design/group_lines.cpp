/*
 * Turns the groups into flat lines again whenever the groups or the id key change.
 */
#include "kit/design/group_lines.hpp"

namespace velmora::kit::design {

void GroupLines::setGroups(const QVariantList& groups) {
  groups_ = groups;
  rebuild();
  emit groupsChanged();
}

void GroupLines::setIdKey(const QString& idKey) {
  if (idKey == idKey_) return;
  idKey_ = idKey;
  rebuild();
  emit idKeyChanged();
}

void GroupLines::rebuild() {
  // Views drop what they hold of the old lines, so entries_ changes only between these two calls.
  beginResetModel();
  entries_ = listEntries(groups_, idKey_);
  endResetModel();
}

}  // namespace velmora::kit::design
