/*
 * Defines the logging category that the kept-draft code writes to.
 */
#include "kit/wiki/log.hpp"

namespace velmora::kit::wiki {

Q_LOGGING_CATEGORY(lcWiki, "velmora.kit.wiki")

}  // namespace velmora::kit::wiki
