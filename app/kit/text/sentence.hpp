#pragma once

#include <QString>

namespace velmora::kit::text {

// `text` ending as a sentence does: a full stop is added unless it already ends in one, in
// "?", "!" or "…" (a closing quote or bracket after them counts). Empty stays empty.
QString asSentence(const QString& text);

}  // namespace velmora::kit::text
