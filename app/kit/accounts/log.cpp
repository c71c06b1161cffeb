/*
 * Defines the logging category that the accounts code writes its warnings to.
 */
#include "kit/accounts/log.hpp"

namespace velmora::kit::accounts {

Q_LOGGING_CATEGORY(lcAccounts, "velmora.kit.accounts")

}  // namespace velmora::kit::accounts
