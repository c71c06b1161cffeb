/*
 * Chooses the words shown to the user from the kind of keyring failure. Locked and Unavailable
 * each get a text of their own, and the rest shares a general one after the switch. The switches
 * have no default label, so a compiler that warns about unhandled enumerators points here when a
 * kind is added.
 */
#include "kit/accounts/keyring_problem.hpp"

namespace velmora::kit::accounts {

QString unreadableItemText(KeychainError::Kind kind, const QString& what) {
  switch (kind) {
    case KeychainError::Kind::Locked:
      return QStringLiteral("Your keyring is locked, so Velmora could not read %1. Unlock it, then try again.").arg(what);
    case KeychainError::Kind::Unavailable:
      return QStringLiteral("No keyring service is running, so Velmora could not read %1. Start your desktop's "
                            "keyring, then try again.")
          .arg(what);
    // Leaves the switch for the return below, which also covers a value outside the enumerators.
    case KeychainError::Kind::Failed:
      break;
  }
  return QStringLiteral("The keyring could not give Velmora %1. Try again.").arg(what);
}

QString unreadableSignInText(KeychainError::Kind kind) {
  return unreadableItemText(kind, QStringLiteral("your saved sign-in"));
}

QString unkeptSignInText(const KeychainError& error) {
  switch (error.kind) {
    case KeychainError::Kind::Locked:
      return QStringLiteral("Your keyring is locked, so Velmora cannot keep your sign-in. Unlock it, then sign in again.");
    case KeychainError::Kind::Unavailable:
      return QStringLiteral("No keyring service is running, so Velmora cannot keep your sign-in. Start your desktop's "
                            "keyring, then sign in again.");
    case KeychainError::Kind::Failed:
      break;
  }
  // Only this text quotes the keyring's own message, since the kind alone gives the user nothing
  // to act on.
  return QStringLiteral("The keyring would not keep your sign-in (%1). Sign in again.").arg(error.message);
}

QString unreadableSignInLine(KeychainError::Kind kind) {
  switch (kind) {
    case KeychainError::Kind::Locked:
      return QStringLiteral("Keyring locked");
    case KeychainError::Kind::Unavailable:
      return QStringLiteral("No keyring service");
    case KeychainError::Kind::Failed:
      break;
  }
  return QStringLiteral("Keyring unreadable");
}

}  // namespace velmora::kit::accounts
