#pragma once

#include <QString>

#include "kit/accounts/token_store.hpp"

namespace velmora::kit::accounts {

// What to tell the user when a keyring item could not be read, in words of its own for a
// locked keyring, a missing keyring service and any other failure (the item may well be
// there: it is never "not signed in"). `what` names the item, as "your saved sign-in".
QString unreadableItemText(KeychainError::Kind kind, const QString& what);
// The same for the app's own saved sign-in.
QString unreadableSignInText(KeychainError::Kind kind);
// A few words of it for a narrow place (the window's account footer): "Keyring locked".
QString unreadableSignInLine(KeychainError::Kind kind);
// Why a new sign-in cannot be kept: the keyring is locked, missing, or refused to save it.
QString unkeptSignInText(const KeychainError& error);

}  // namespace velmora::kit::accounts
