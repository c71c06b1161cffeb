#pragma once

#include <QString>

namespace velmora::kit::text {

// `text` with at most `limit` user-perceived characters (grapheme clusters), followed by "…"
// when any were cut: a huge body would otherwise freeze the text item that lays it out.
QString cutGraphemes(const QString& text, qsizetype limit);

}  // namespace velmora::kit::text
