#pragma once

#include <QtCore/qobjectdefs.h>
#include <QtQmlIntegration/qqmlintegration.h>
#include <QByteArray>
#include <QString>

#include <expected>
#include <vector>

namespace velmora::kit::update {

namespace ReleaseSignature {
Q_NAMESPACE
QML_NAMED_ELEMENT(PayloadRefusal)

// Why a downloaded payload is not installed. A checksum from the release itself only
// shows corruption; only a signature by one of the app's own keys shows origin.
enum class PayloadRefusal { NoKey, BadSignature, BadChecksumFile, Unreadable, DigestMismatch };
Q_ENUM_NS(PayloadRefusal)

// The raw 32-byte Ed25519 public keys built into this app (two slots for rotation);
// none when the build was made without a key, and such a build never installs in place.
std::vector<QByteArray> builtInKeys();

// The digest the checksum file names, once the signature over the file's bytes checks against
// one of `keys`: the signature first, so an unsigned file is never even parsed.
std::expected<QString, PayloadRefusal> signedDigest(const QByteArray& checksumFile, const QByteArray& signature,
                                                    const std::vector<QByteArray>& keys);

// The payload's SHA-256 when the signature over the checksum file's bytes checks
// against one of `keys`, the file names a digest, and the payload hashes to it.
std::expected<QString, PayloadRefusal> verifiedDigest(const QString& payloadPath, const QByteArray& checksumFile,
                                                      const QByteArray& signature,
                                                      const std::vector<QByteArray>& keys);
}  // namespace ReleaseSignature
using ReleaseSignature::PayloadRefusal;

}  // namespace velmora::kit::update
