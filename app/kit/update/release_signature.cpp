/*
 * Decides whether a downloaded payload is the one that a holder of a release key signed. The
 * signature covers the checksum file, and the checksum file names the payload's digest, so trust
 * passes from key to file to payload. verifiedDigest builds on signedDigest and hashes the payload
 * last, once the cheaper checks have passed.
 */
#include "kit/update/release_signature.hpp"

#include "kit/update/file_digest.hpp"
#include "kit/update/update_release.hpp"

#include <openssl/evp.h>

#include <memory>

namespace velmora::kit::update {
namespace {

bool signedBy(const QByteArray& key, const QByteArray& message, const QByteArray& signature) {
  using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
  using ContextPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
  // OpenSSL gives no key object when the length is not 32 bytes, so a malformed key counts as one
  // that did not sign.
  KeyPtr pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                          static_cast<std::size_t>(key.size())),
              &EVP_PKEY_free);
  ContextPtr context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!pkey || !context) return false;
  // No digest is named because Ed25519 does its own hashing; the message must then go in whole, in
  // one call.
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  // 1 alone means a match: 0 is a wrong signature and a negative value an error.
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          static_cast<std::size_t>(signature.size()),
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<std::size_t>(message.size())) == 1;
}

}  // namespace

std::vector<QByteArray> ReleaseSignature::builtInKeys() {
  std::vector<QByteArray> keys;
  for (const char* base64 : {VELMORA_UPDATE_KEY_1, VELMORA_UPDATE_KEY_2}) {
    const QByteArray key = QByteArray::fromBase64(base64);
    // A slot whose text does not decode to exactly 32 bytes is dropped without an error, so the
    // list holds none, one or two keys.
    if (key.size() == 32) keys.push_back(key);
  }
  return keys;
}

std::expected<QString, PayloadRefusal> ReleaseSignature::signedDigest(const QByteArray& checksumFile,
                                                                      const QByteArray& signature,
                                                                      const std::vector<QByteArray>& keys) {
  if (keys.empty()) return std::unexpected(PayloadRefusal::NoKey);
  // One matching key is enough, and the search stops at it.
  const bool signedByUs = std::ranges::any_of(keys, [&](const QByteArray& key) { return signedBy(key, checksumFile, signature); });
  if (!signedByUs) return std::unexpected(PayloadRefusal::BadSignature);
  auto digest = parseChecksum(QString::fromUtf8(checksumFile));
  if (!digest) return std::unexpected(PayloadRefusal::BadChecksumFile);
  return std::move(*digest);
}

std::expected<QString, PayloadRefusal> ReleaseSignature::verifiedDigest(const QString& payloadPath,
                                                                        const QByteArray& checksumFile,
                                                                        const QByteArray& signature,
                                                                        const std::vector<QByteArray>& keys) {
  const auto expected = signedDigest(checksumFile, signature, keys);
  if (!expected) return expected;
  const auto actual = sha256(payloadPath);
  if (!actual) return std::unexpected(PayloadRefusal::Unreadable);
  // The digests are compared as text: sha256 gives lower-case hex, so the same digest in upper
  // case would not match.
  if (*actual != *expected) return std::unexpected(PayloadRefusal::DigestMismatch);
  return *actual;
}

}  // namespace velmora::kit::update
