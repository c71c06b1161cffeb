#pragma once

#include "kit/sessions/session_record.hpp"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora::kit {

// The short facts of a tool call that the sessions pane shows.
struct ToolCallSummary {
  // "status · exit N", each part where present; none when neither is.
  static std::optional<QString> outcome(const SessionRecord::ToolCall& call);
  // Lines of a text: a final line break does not start a line; LF and CRLF both break lines.
  static std::int64_t lineCount(const QString& text);
};

}  // namespace velmora::kit
