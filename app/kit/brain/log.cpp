/*
 * Defines the logging category lcBrain under the name velmora.kit.brain.
 */
#include "kit/brain/log.hpp"

namespace velmora::kit::brain {

Q_LOGGING_CATEGORY(lcBrain, "velmora.kit.brain")

}  // namespace velmora::kit::brain
