/*
 * Presents a chosen subset of session rows to Qt views without copying them. The model holds a
 * pointer to the owner's vector and a list of positions in it, and show() swaps both inside one
 * reset. Lookups by view index go through row(), which turns the index into a position and then
 * into a row, or null when there is none.
 */
#include "kit/this_computer/session_rows_model.hpp"

#include "kit/this_computer/session_cells.hpp"

namespace velmora::kit::this_computer {

// Both members change between the reset calls, so a view drops its old indexes and never pairs new
// positions with the old vector.
void SessionRowsModel::show(const std::vector<sessions::SessionRow>* rows, std::vector<int> positions) {
  beginResetModel();
  rows_ = rows;
  positions_ = std::move(positions);
  endResetModel();
}

// Only the view index is range-checked; the stored positions must fit the vector. With positions
// {1, 3}, row(0) is the vector's second element and row(2) is null.
const sessions::SessionRow* SessionRowsModel::row(int index) const {
  if (!rows_ || index < 0 || index >= static_cast<int>(positions_.size())) return nullptr;
  return &(*rows_)[static_cast<std::size_t>(positions_[static_cast<std::size_t>(index)])];
}

// A linear search of the shown rows: a row hidden by the filters gives -1, and of equal ids the
// first wins.
int SessionRowsModel::indexOf(const QString& id) const {
  for (int i = 0; i < static_cast<int>(positions_.size()); ++i) {
    if (row(i)->id() == id) return i;
  }
  return -1;
}

QString SessionRowsModel::idAt(int index) const {
  const auto* found = row(index);
  return found ? found->id() : QString();
}

bool SessionRowsModel::skippedAt(int index) const {
  const auto* found = row(index);
  return found && found->session.status == u"skipped";
}

int SessionRowsModel::rowCount(const QModelIndex& parent) const {
  // A list's items have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(positions_.size());
}

QVariant SessionRowsModel::data(const QModelIndex& index, int role) const {
  // An index of another model or outside the current rows yields an empty QVariant.
  const sessions::SessionRow* r = checkIndex(index, CheckIndexOption::IndexIsValid) ? row(index.row()) : nullptr;
  if (!r) return {};
  switch (role) {
    case IdRole: return r->id();
    case RepoNameRole: return r->repoName;
    case RepoRole: return r->session.repo;
    case BranchRole: return r->branch.value_or(QString());
    case AgentRole: return SessionCells::agent(r->session);
    case LastActivityRole: return r->lastActivity.value_or(QDateTime());
    case LastActivityHelpRole: return r->lastActivity ? SessionCells::longDateTime(*r->lastActivity) : QString();
    case TurnsRole: return QString::number(r->session.turns);
    case TokensRole: return SessionCells::tokens(r->session);
    case CostRole: return SessionCells::cost(r->session);
    case BadgeTextRole: return SyncBadge::of(*r).text;
    case BadgeLookRole: return static_cast<int>(SyncBadge::of(*r).look);
    case BadgeSymbolRole: return SyncBadge::of(*r).symbol;
    case BadgeHelpRole: return SyncBadge::of(*r).help;
    case SkippedRole: return r->session.status == u"skipped";
    case HasFileRole: return r->file.has_value();
    default: return {};
  }
}

// QML delegates reach a role by these names, so a new role needs an entry here as well as a case
// in data().
QHash<int, QByteArray> SessionRowsModel::roleNames() const {
  return {{IdRole, "rowId"},
          {RepoNameRole, "repoName"},
          {RepoRole, "repo"},
          {BranchRole, "branch"},
          {AgentRole, "agent"},
          {LastActivityRole, "lastActivity"},
          {LastActivityHelpRole, "lastActivityHelp"},
          {TurnsRole, "turns"},
          {TokensRole, "tokens"},
          {CostRole, "cost"},
          {BadgeTextRole, "badgeText"},
          {BadgeLookRole, "badgeLook"},
          {BadgeSymbolRole, "badgeSymbol"},
          {BadgeHelpRole, "badgeHelp"},
          {SkippedRole, "skipped"},
          {HasFileRole, "hasFile"}};
}

}  // namespace velmora::kit::this_computer
