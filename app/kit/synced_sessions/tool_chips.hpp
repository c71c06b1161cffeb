#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "kit/cli_records/session_record.hpp"

namespace velmora::kit::sessions {

// Text order by Unicode scalar value: unlike QString's UTF-16 order, a character beyond
// U+FFFF sorts after every character of the basic plane.
bool scalarLess(const QString& a, const QString& b);

// The names of a turn's tool calls, counted and ordered by name (not by count), as a row of
// chips: at most `shown` of them, then how many distinct names were left out.
struct ToolChips {
  struct Chip {
    QString name;
    std::int64_t count = 0;
    // The name alone once, else "name ×count".
    QString text() const;
    friend bool operator==(const Chip&, const Chip&) = default;
  };

  std::vector<Chip> chips;
  std::int64_t more = 0;  // distinct names beyond the chips shown

  static constexpr std::size_t kShown = 8;
  static ToolChips of(const std::vector<QString>& names, std::size_t shown = kShown);
  // "+k" when names were left out, else "".
  QString moreText() const;
};

// The subagents of a record in one line: "3 (explore ×2, review ×1)".
namespace SubagentList {
QString summary(const std::vector<SessionRecord::Subagent>& subagents);
}  // namespace SubagentList

}  // namespace velmora::kit::sessions
