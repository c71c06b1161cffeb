#pragma once

#include <QString>

#include "kit/accounts/token_store.hpp"

namespace velmora::kit::accounts {

// What to tell the user when a keyring item could not be read, in words of its own for a
// locked keyring, a missing keyring service and any other failure (the item may well be
// there: it is never "not signed in"). `what` names the item, as "your saved sign-in".
QString unreadableItemText(KeychainError::Kind kind, const QString& what);

}  // namespace velmora::kit::accounts
