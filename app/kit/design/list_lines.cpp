/*
 * Serves the lines of a grouped list through the model interface, asking the subclass for each
 * value when it is read. Arrow keys are worked out on the rows alone and then translated back to
 * line numbers.
 */
#include "kit/design/list_lines.hpp"

#include <vector>

namespace velmora::kit::design {

// A flat list: a valid parent is a line, and lines have no children.
int ListLines::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lineCount(); }

QVariant ListLines::data(const QModelIndex& index, int role) const {
  // Keeps the subclass from being asked for a line outside the range.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const int line = index.row();
  switch (role) {
    case HeadingRole: return isHeading(line);
    case TitleRole: return isHeading(line) ? QVariant(title(line)) : QVariant();
    case GroupIdRole: return groupId(line);
    case LineIdRole: return isHeading(line) ? QVariant() : lineId(line);
    case ItemRole: return isHeading(line) ? QVariant() : item(line);
    default: return {};
  }
}

QHash<int, QByteArray> ListLines::roleNames() const {
  return {{HeadingRole, "heading"},
          {TitleRole, "title"},
          {GroupIdRole, "groupId"},
          {LineIdRole, "lineId"},
          {ItemRole, "item"}};
}

std::optional<int> ListLines::moveLine(const QVariant& selection, ListMove move) const {
  QVariantList flat;
  std::vector<int> lineOf;
  for (int line = 0; line < lineCount(); ++line) {
    if (isHeading(line)) continue;
    flat.append(lineId(line));
    lineOf.push_back(line);
  }
  const auto target = moveTarget(flat, selection, move);
  if (!target) return std::nullopt;
  return lineOf[static_cast<std::size_t>(*target)];
}

}  // namespace velmora::kit::design
