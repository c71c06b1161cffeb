#include "kit/runner/log.hpp"

namespace velmora::kit::runner {

Q_LOGGING_CATEGORY(lcRunner, "velmora.kit.runner")

}  // namespace velmora::kit::runner
