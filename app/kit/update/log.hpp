#pragma once

#include <QLoggingCategory>

namespace velmora::kit::update {

// "velmora.kit.update". Never a token, an Authorization value or a key; texts from a server or
// a program only through Scrub, and of a record only its key paths, never its values.
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

}  // namespace velmora::kit::update
