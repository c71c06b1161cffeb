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
    case KeychainError::Kind::Failed:
      break;
  }
  return QStringLiteral("The keyring could not give Velmora %1. Try again.").arg(what);
}

}  // namespace velmora::kit::accounts
