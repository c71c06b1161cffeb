#pragma once

#include "kit/cli_records/session_record.hpp"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora::kit::sessions {

// The short facts of a tool call that the sessions pane shows.
namespace ToolCallSummary {
// "status · exit N", each part where present; none when neither is.
std::optional<QString> outcome(const SessionRecord::ToolCall& call);
// Lines of a text: a final line break does not start a line; LF and CRLF both break lines.
std::int64_t lineCount(const QString& text);
}  // namespace ToolCallSummary

}  // namespace velmora::kit::sessions
