/*
 * Defines the logging category lcUpdate, which its header declares, in one place.
 */
#include "kit/update/log.hpp"

namespace velmora::kit::update {

Q_LOGGING_CATEGORY(lcUpdate, "velmora.kit.update")

}  // namespace velmora::kit::update
