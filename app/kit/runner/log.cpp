/*
 * Defines two Qt logging categories, so each can be filtered by its own name.
 */
#include "kit/runner/log.hpp"

namespace velmora::kit::runner {

Q_LOGGING_CATEGORY(lcRunner, "velmora.kit.runner")
Q_LOGGING_CATEGORY(lcKeeper, "app.velmora.bar.runner")

}  // namespace velmora::kit::runner
