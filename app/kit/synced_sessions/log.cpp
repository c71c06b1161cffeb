/*
 * Defines the logging category that the header declares.
 */
#include "kit/synced_sessions/log.hpp"

namespace velmora::kit::sessions {

Q_LOGGING_CATEGORY(lcSessions, "velmora.kit.sessions")

}  // namespace velmora::kit::sessions
