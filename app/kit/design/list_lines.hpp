#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

#include "kit/design/list_moves.hpp"

// The lines of a grouped, selectable list as a model the list reads line by line: a
// group's heading or one item's row. Where a line's texts come from is the subclass's
// business, so a long list can make them only for the lines on screen.
namespace velmora::kit::design {

class ListLines : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a list's lines come from GroupLines or from a page's model")

 public:
  // heading (bool), title (heading only), groupId, lineId and item (row only).
  enum Role { HeadingRole = Qt::UserRole + 1, TitleRole, GroupIdRole, LineIdRole, ItemRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The line an arrow key takes the selection to, by the rules of moveTarget.
  std::optional<int> moveLine(const QVariant& selection, ListMove move) const;

 protected:
  virtual int lineCount() const = 0;
  virtual bool isHeading(int line) const = 0;
  virtual QString title(int line) const = 0;
  virtual QString groupId(int line) const = 0;
  virtual QVariant lineId(int line) const = 0;
  virtual QVariant item(int line) const = 0;
};

}  // namespace velmora::kit::design
