/*
 * Defines the logging category under which this folder's code reports its warnings.
 */
#include "kit/files/log.hpp"

namespace velmora::kit::files {

Q_LOGGING_CATEGORY(lcFiles, "velmora.kit.files")

}  // namespace velmora::kit::files
