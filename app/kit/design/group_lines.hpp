#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include "kit/design/list_lines.hpp"
#include "kit/design/list_moves.hpp"

// A short list's lines from its groups as QML writes them: [{id, title?, items}], an
// item's identity being its member (or property) named by `idKey`.
namespace velmora::kit::design {

// The base named in full: the QML type registry reads it as written.
class GroupLines : public velmora::kit::design::ListLines {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList groups READ groups WRITE setGroups NOTIFY groupsChanged)
  Q_PROPERTY(QString idKey READ idKey WRITE setIdKey NOTIFY idKeyChanged)

 public:
  using ListLines::ListLines;

  const QVariantList& groups() const { return groups_; }
  void setGroups(const QVariantList& groups);
  const QString& idKey() const { return idKey_; }
  void setIdKey(const QString& idKey);

 signals:
  void groupsChanged();
  void idKeyChanged();

 protected:
  int lineCount() const override { return static_cast<int>(entries_.size()); }
  bool isHeading(int line) const override { return entries_[line].heading; }
  QString title(int line) const override { return entries_[line].title; }
  QString groupId(int line) const override { return entries_[line].groupId; }
  QVariant lineId(int line) const override { return entries_[line].id; }
  QVariant item(int line) const override { return entries_[line].item; }

 private:
  void rebuild();

  QVariantList groups_;
  QString idKey_ = QStringLiteral("id");
  QList<ListEntry> entries_;
};

}  // namespace velmora::kit::design
