/*
 * Defines, once for the program, the category its header declares.
 */
#include "kit/sync_control/log.hpp"

namespace velmora::kit::sync_control {

Q_LOGGING_CATEGORY(lcBarSync, "app.velmora.bar.sync")

}  // namespace velmora::kit::sync_control
