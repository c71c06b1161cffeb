#pragma once

#include <QAbstractListModel>
#include <QtQmlIntegration/qqmlintegration.h>

#include <vector>

#include "kit/synced_sessions/session_row.hpp"

namespace velmora::kit::this_computer {

// The rows the recent-sessions table shows: the filtered rows of the sessions model, one
// role per column. The sessions model owns the rows and resets this view of them whenever
// the rows or the filters change.
class SessionRowsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the sessions model")

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    RepoNameRole,
    RepoRole,
    BranchRole,  // "" without a branch
    AgentRole,
    LastActivityRole,      // a date; invalid without one
    LastActivityHelpRole,  // "" without a date
    TurnsRole,
    TokensRole,
    CostRole,
    BadgeTextRole,
    BadgeLookRole,
    BadgeSymbolRole,
    BadgeHelpRole,
    SkippedRole,
    HasFileRole,
  };
  Q_ENUM(Role)

  using QAbstractListModel::QAbstractListModel;

  // `rows` must outlive the next call.
  void show(const std::vector<sessions::SessionRow>* rows, std::vector<int> positions);
  const sessions::SessionRow* row(int index) const;
  Q_INVOKABLE int indexOf(const QString& id) const;
  Q_INVOKABLE QString idAt(int index) const;
  // Whether the report skipped the row's session (its repository is not opted in).
  Q_INVOKABLE bool skippedAt(int index) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  const std::vector<sessions::SessionRow>* rows_ = nullptr;
  std::vector<int> positions_;
};

}  // namespace velmora::kit::this_computer
