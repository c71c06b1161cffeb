/*
 * Defines the logging category that lcApi names in qCWarning calls.
 */
#include "kit/api/log.hpp"

namespace velmora::kit::api {

Q_LOGGING_CATEGORY(lcApi, "velmora.kit.api")

}  // namespace velmora::kit::api
