#pragma once

#include <QLoggingCategory>

namespace velmora::kit::sessions {

// "velmora.kit.sessions". Never a token, an Authorization value or a key; texts from a server or
// a program only through Scrub, and of a record only its key paths, never its values.
Q_DECLARE_LOGGING_CATEGORY(lcSessions)

}  // namespace velmora::kit::sessions
