#pragma once

#include <QQuickItem>
#include <QString>

namespace velmora::bar::testing {

// The first item below `root` (itself included) with this object name. Delegates and loaded
// pages are not QObject children of what shows them, so the visual tree is walked.
inline QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = itemNamed(child, name)) return found;
  return nullptr;
}

}  // namespace velmora::bar::testing
