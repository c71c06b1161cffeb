/*
 * Defines the Qt logging category lcSync under the name velmora.kit.sync.
 */
#include "kit/sync/log.hpp"

namespace velmora::kit::sync {

Q_LOGGING_CATEGORY(lcSync, "velmora.kit.sync")

}  // namespace velmora::kit::sync
