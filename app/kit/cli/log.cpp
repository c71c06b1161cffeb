/*
 * Defines the logging category whose messages are filtered as velmora.kit.cli.
 */
#include "kit/cli/log.hpp"

namespace velmora::kit::cli {

Q_LOGGING_CATEGORY(lcCli, "velmora.kit.cli")

}  // namespace velmora::kit::cli
