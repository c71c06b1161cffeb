/*
 * Runs the signature checks on a small payload with freshly made test keys, and expects a
 * particular refusal for each way a check can fail. The fixture writes the payload and a matching
 * checksum file; the tests then change one input at a time, so that the refusal points to the
 * check that caught it.
 */
#include "kit/update/release_signature.hpp"
#include "kit/update/testing/release_kit.hpp"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace velmora::kit::update {
namespace {

using kit::testing::TestKey;

// sha256("payload")
constexpr char kPayloadDigest[] = "239f59ed55e737c77147cf55ad0c1b030b6d7ee748a7426952f9b852d5a935e5";

class ReleaseSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile file(payload_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("payload");
  }

  // Declared before payload_, whose initializer asks it for a path.
  QTemporaryDir dir_;
  QString payload_ = dir_.filePath(QStringLiteral("Velmora-linux-x86_64.tar.gz"));
  TestKey key_;
  TestKey other_;
  QByteArray checksum_ = QByteArray(kPayloadDigest) + "  Velmora-linux-x86_64.tar.gz\n";
};

TEST_F(ReleaseSignatureTest, AcceptsAPayloadSignedByEitherKey) {
  // The signing key comes second, so the search has to go past a key that does not match.
  const auto digest = ReleaseSignature::verifiedDigest(payload_, checksum_, key_.sign(checksum_), {other_.publicKey(), key_.publicKey()});
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->toStdString(), kPayloadDigest);
}

TEST_F(ReleaseSignatureTest, RefusesEachWayOfFailing) {
  const auto keys = std::vector{key_.publicKey()};
  const auto refusal = [&](const QByteArray& checksum, const QByteArray& signature, const std::vector<QByteArray>& with) {
    // error() may be called just on a failed result, so this helper suits cases that must refuse.
    return ReleaseSignature::verifiedDigest(payload_, checksum, signature, with).error();
  };
  EXPECT_EQ(refusal(checksum_, key_.sign(checksum_), {}), PayloadRefusal::NoKey);
  EXPECT_EQ(refusal(checksum_, other_.sign(checksum_), keys), PayloadRefusal::BadSignature);
  // The signature covers the exact bytes, so one added space breaks it even though the digest is
  // unchanged.
  EXPECT_EQ(refusal(checksum_ + " ", key_.sign(checksum_), keys), PayloadRefusal::BadSignature);
  EXPECT_EQ(refusal(checksum_, QByteArray(), keys), PayloadRefusal::BadSignature);
  // A 31-byte key cannot be loaded, but the list is not empty, so the answer is BadSignature
  // rather than NoKey.
  EXPECT_EQ(refusal(checksum_, key_.sign(checksum_), {QByteArray(31, 'k')}), PayloadRefusal::BadSignature);
  const QByteArray notADigest("not a digest\n");
  EXPECT_EQ(refusal(notADigest, key_.sign(notADigest), keys), PayloadRefusal::BadChecksumFile);
  const QByteArray otherDigest = QByteArray(64, 'a') + "\n";
  // Properly signed and well formed, so it gets as far as the comparison with the payload's real
  // digest.
  EXPECT_EQ(refusal(otherDigest, key_.sign(otherDigest), keys), PayloadRefusal::DigestMismatch);
  // This case comes last because it removes the payload that the case above needs.
  QFile::remove(payload_);
  EXPECT_EQ(refusal(checksum_, key_.sign(checksum_), keys), PayloadRefusal::Unreadable);
}

TEST_F(ReleaseSignatureTest, TheSignatureIsCheckedBeforeTheChecksumFileIsRead) {
  const auto keys = std::vector{key_.publicKey()};
  const QByteArray signature = key_.sign(checksum_);
  const QByteArray shortDigest = QByteArray(63, 'a') + "\n";
  // 63 and 65 bytes lie on either side of Ed25519's 64-byte signature. The "junk" row proves the
  // order: parsing first would give BadChecksumFile. The last row does give it, because its
  // signature is good and its digest is one digit short.
  const struct {
    const char* what;
    QByteArray checksum;
    QByteArray signature;
    std::expected<QString, PayloadRefusal> result;
  } cases[] = {
      {"signed", checksum_, signature, QString::fromLatin1(kPayloadDigest)},
      {"no signature", checksum_, QByteArray(), std::unexpected(PayloadRefusal::BadSignature)},
      {"63 bytes", checksum_, signature.left(63), std::unexpected(PayloadRefusal::BadSignature)},
      {"65 bytes", checksum_, signature + "x", std::unexpected(PayloadRefusal::BadSignature)},
      {"an unsigned file naming no digest", "junk", signature, std::unexpected(PayloadRefusal::BadSignature)},
      {"a signed file of 63 digits", shortDigest, key_.sign(shortDigest), std::unexpected(PayloadRefusal::BadChecksumFile)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReleaseSignature::signedDigest(c.checksum, c.signature, keys), c.result) << c.what;
  }
}

}  // namespace
}  // namespace velmora::kit::update
