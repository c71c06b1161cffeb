#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "kit/cli_records/session_record.hpp"

// The short texts a transcript shows beside its turns: tool chips, the subagent count line,
// the output label and the raw body's cut.
namespace velmora::kit::this_computer {

// How a turn is drawn, from its role word; unknown words are drawn as the agent's.
enum class TurnKind { User, Agent, Reasoning, Event };
TurnKind turnKind(const QString& role);

// Names by Unicode scalar value (not UTF-16 unit).
bool scalarLess(const QString& a, const QString& b);

struct ToolChips {
  QStringList chips;  // "name" or "name ×N", at most eight
  int more = 0;       // distinct names past the eighth
  bool operator==(const ToolChips&) const = default;
};
ToolChips toolChips(const std::vector<QString>& names);

// "3 (explore ×2, review ×1)".
QString subagentSummary(const std::vector<sessions::SessionRecord::Subagent>& subagents);

// "Output · 1 line", "Output · 9 lines".
QString outputLabel(const QString& output);
// Short outputs start open.
bool outputOpensByDefault(const QString& output);

// The text cut after `limit` user-perceived characters, with "…" when anything was cut.
QString cutToCharacters(const QString& text, qsizetype limit);
inline constexpr qsizetype kBodyCharacterLimit = 60'000;

}  // namespace velmora::kit::this_computer
