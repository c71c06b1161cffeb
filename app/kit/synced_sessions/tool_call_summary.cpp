/*
 * Condenses a tool call's status and exit code into one label and counts the lines of a text.
 */
#include "kit/synced_sessions/tool_call_summary.hpp"

#include <QStringList>

namespace velmora::kit::sessions {

std::optional<QString> ToolCallSummary::outcome(const SessionRecord::ToolCall& call) {
  QStringList parts;
  if (call.status) parts << *call.status;
  if (call.exitCode) parts << QStringLiteral("exit %1").arg(*call.exitCode);
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(QStringLiteral(" · "));
}

std::int64_t ToolCallSummary::lineCount(const QString& text) {
  QStringView rest(text);
  // CRLF is tested first; otherwise "\r\n" would leave its CR behind and count as one line.
  if (rest.endsWith(u"\r\n")) {
    rest.chop(2);
  } else if (rest.endsWith(u'\n')) {
    rest.chop(1);
  }
  if (rest.isEmpty()) return 0;
  // "a\nb\n" has become "a\nb" here: one break, two lines.
  return rest.count(u'\n') + 1;
}

}  // namespace velmora::kit::sessions
