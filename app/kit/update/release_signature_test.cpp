#include "kit/update/release_signature.hpp"

#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::kit::update {
namespace {

// A throw-away Ed25519 key standing in for the release key built into the app.
class TestKey {
 public:
  TestKey() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                          &EVP_PKEY_CTX_free);
    EVP_PKEY* generated = nullptr;
    if (context && EVP_PKEY_keygen_init(context.get()) == 1) EVP_PKEY_keygen(context.get(), &generated);
    key_.reset(generated);
  }

  QByteArray publicKey() const {
    QByteArray raw(32, '\0');
    std::size_t size = 32;
    EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()), &size);
    return raw;
  }

  QByteArray sign(const QByteArray& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(64, '\0');
    std::size_t size = 64;
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(message.constData()), static_cast<std::size_t>(message.size()));
    return signature;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, &EVP_PKEY_free};
};

// sha256("payload")
constexpr char kPayloadDigest[] = "239f59ed55e737c77147cf55ad0c1b030b6d7ee748a7426952f9b852d5a935e5";

class ReleaseSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile file(payload_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("payload");
  }

  QTemporaryDir dir_;
  QString payload_ = dir_.filePath(QStringLiteral("Velmora-linux-x86_64.tar.gz"));
  TestKey key_;
  TestKey other_;
  QByteArray checksum_ = QByteArray(kPayloadDigest) + "  Velmora-linux-x86_64.tar.gz\n";
};

TEST_F(ReleaseSignatureTest, AcceptsAPayloadSignedByEitherKey) {
  const auto digest = ReleaseSignature::verifiedDigest(payload_, checksum_, key_.sign(checksum_), {other_.publicKey(), key_.publicKey()});
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->toStdString(), kPayloadDigest);
}

TEST_F(ReleaseSignatureTest, RefusesEachWayOfFailing) {
  const auto keys = std::vector{key_.publicKey()};
  const auto refusal = [&](const QByteArray& checksum, const QByteArray& signature, const std::vector<QByteArray>& with) {
    return ReleaseSignature::verifiedDigest(payload_, checksum, signature, with).error();
  };
  EXPECT_EQ(refusal(checksum_, key_.sign(checksum_), {}), PayloadRefusal::NoKey);
  EXPECT_EQ(refusal(checksum_, other_.sign(checksum_), keys), PayloadRefusal::BadSignature);
  EXPECT_EQ(refusal(checksum_ + " ", key_.sign(checksum_), keys), PayloadRefusal::BadSignature);
  EXPECT_EQ(refusal(checksum_, QByteArray(), keys), PayloadRefusal::BadSignature);
  EXPECT_EQ(refusal(checksum_, key_.sign(checksum_), {QByteArray(31, 'k')}), PayloadRefusal::BadSignature);
  const QByteArray notADigest("not a digest\n");
  EXPECT_EQ(refusal(notADigest, key_.sign(notADigest), keys), PayloadRefusal::BadChecksumFile);
  const QByteArray otherDigest = QByteArray(64, 'a') + "\n";
  EXPECT_EQ(refusal(otherDigest, key_.sign(otherDigest), keys), PayloadRefusal::DigestMismatch);
  QFile::remove(payload_);
  EXPECT_EQ(refusal(checksum_, key_.sign(checksum_), keys), PayloadRefusal::Unreadable);
}

}  // namespace
}  // namespace velmora::kit::update
