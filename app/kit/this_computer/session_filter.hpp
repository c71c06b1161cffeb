#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "kit/synced_sessions/session_row.hpp"

// Which rows of the recent-sessions table the page's filters keep, and the project names
// its picker offers.
namespace velmora::kit::this_computer {

struct SessionFilter {
  std::optional<QString> project;  // a repository display name, matched exactly
  bool optedInOnly = false;        // drop the sessions the report calls "skipped"
  QString search;                  // as typed, untrimmed; any case

  bool keeps(const sessions::SessionRow& row) const;
};

// Positions in `rows` of the rows the filter keeps, in order.
std::vector<int> filteredPositions(const std::vector<sessions::SessionRow>& rows, const SessionFilter& filter);

// The distinct repository names of the rows in the user's collation, case ignored; rows
// that compare equal keep their first-seen order.
QStringList projectNames(const std::vector<sessions::SessionRow>& rows);

}  // namespace velmora::kit::this_computer
