#pragma once

#include <QtCore/qobjectdefs.h>
#include <QString>

#include <expected>
#include <optional>

// One bearer token of the service. Operations block; callers choose the thread (the
// keyring never on the GUI thread).
namespace velmora::kit::accounts {

struct KeychainError {
  Q_GADGET

 public:
  enum class Kind {
    Unavailable,  // no keyring could be reached
    Locked,       // the keyring stayed locked
    Failed,       // the keyring answered but failed the operation
  };
  Q_ENUM(Kind)
  Kind kind = Kind::Failed;
  QString message;  // the keyring layer's own words; never holds a secret

  // "Keyring: " and the keyring's message.
  QString description() const { return QStringLiteral("Keyring: ") + message; }
  // The keyring stayed closed to us (its unlock refused or impossible): the user's say, unlike
  // a missing keyring service or a failure.
  bool isRefusal() const { return kind == Kind::Locked; }
  bool operator==(const KeychainError&) const = default;
};

template <class T>
using TokenResult = std::expected<T, KeychainError>;

class TokenStore {
 public:
  virtual ~TokenStore() = default;
  virtual TokenResult<std::optional<QString>> read() = 0;
  virtual TokenResult<void> write(const QString& token) = 0;
  // Removing a missing token succeeds.
  virtual TokenResult<void> remove() = 0;
};

}  // namespace velmora::kit::accounts
