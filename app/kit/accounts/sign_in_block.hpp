#pragma once

#include <QString>

#include <expected>
#include <optional>

#include "kit/accounts/token_store.hpp"

namespace velmora::kit::accounts {

// Why a sign-in that is there, or may well be, cannot be used now: the keyring keeps it from
// us (locked, no keyring service, a failure), or its token is longer than a run of the program
// can be handed. It is the app's own saved sign-in, or the program's, which the app has yet to
// take over. Every place that meets one says the same words.
struct SignInBlock {
  enum class Kind { Keyring, TooLong };
  Kind kind = Kind::Keyring;
  KeychainError::Kind keyring = KeychainError::Kind::Failed;  // for Keyring: what the keyring did
  bool cliSignIn = false;                                     // the program's sign-in, not the app's

  static SignInBlock of(const KeychainError& error, bool cliSignIn = false) {
    return {Kind::Keyring, error.kind, cliSignIn};
  }
  static SignInBlock tooLong(bool cliSignIn = false) { return {Kind::TooLong, KeychainError::Kind::Failed, cliSignIn}; }
  // A block when `token` is longer than the program can be handed; none otherwise.
  static std::optional<SignInBlock> ofLength(const QString& token, bool cliSignIn = false);

  // The keyring keeps it: unlocking or starting the keyring, then reading again, may end it.
  bool byKeyring() const { return kind == Kind::Keyring; }
  // What to tell the user ("Your keyring is locked, so Velmora could not read …").
  QString text() const;
  // A few words of it for a narrow place ("Keyring locked").
  QString line() const;

  bool operator==(const SignInBlock&) const = default;
};

template <class T>
using SignInResult = std::expected<T, SignInBlock>;

}  // namespace velmora::kit::accounts
