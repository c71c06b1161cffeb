/*
 * Limits how long a sign-in's token may be and words a blocked sign-in for the user, leaving the
 * phrasing of keyring trouble to the helpers of keyring_problem.
 */
#include "kit/accounts/sign_in_block.hpp"

#include "kit/accounts/keyring_problem.hpp"
#include "kit/accounts/workspace_token.hpp"

namespace velmora::kit::accounts {

std::optional<SignInBlock> SignInBlock::ofLength(const QString& token, bool cliSignIn) {
  // The limit is inclusive: a token of exactly longestToken passes.
  if (token.size() <= longestToken) return std::nullopt;
  return tooLong(cliSignIn);
}

QString SignInBlock::text() const {
  if (kind == Kind::TooLong) {
    return cliSignIn ? QStringLiteral("The CLI's sign-in is longer than 16 KiB, too long for Velmora to use. Sign in "
                                      "here instead.")
                     : QStringLiteral("Your saved sign-in is longer than 16 KiB, too long for Velmora to use. Sign in "
                                      "again.");
  }
  // Reached for Kind::Keyring alone; a TooLong block carries a filler Failed in `keyring`, which
  // must not be worded as keyring trouble.
  return cliSignIn ? unreadableItemText(keyring, QStringLiteral("the CLI's sign-in")) : unreadableSignInText(keyring);
}

QString SignInBlock::line() const {
  return kind == Kind::TooLong ? QStringLiteral("Sign-in too long") : unreadableSignInLine(keyring);
}

}  // namespace velmora::kit::accounts
