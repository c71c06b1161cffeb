/*
 * Hashes a file with SHA-256 by feeding one reused 1 MiB buffer to OpenSSL until read reports the
 * end. The path version opens the file and passes its descriptor to the descriptor version, so
 * both share one loop.
 */
#include "kit/update/file_digest.hpp"

#include "kit/files/regular_file.hpp"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace velmora::kit::update {

// OpenSSL's digest rather than Qt's: it uses the processor's SHA instructions, which makes
// verifying a large download several times faster.
std::expected<QString, QString> sha256OfDescriptor(int fd) {
  constexpr std::size_t kPiece = 1 << 20;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return std::unexpected(QStringLiteral("SHA-256 is not available"));
  }
  std::vector<unsigned char> piece(kPiece);
  while (true) {
    const ssize_t read = ::read(fd, piece.data(), kPiece);
    // A signal can interrupt a read before any byte arrives, so that one error is retried.
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return std::unexpected(QStringLiteral("the file could not be read"));
    if (read == 0) break;
    EVP_DigestUpdate(context.get(), piece.data(), static_cast<std::size_t>(read));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(context.get(), digest, &size);
  // The buffer has room for OpenSSL's largest digest; just the `size` bytes filled in, 32 here,
  // become hex.
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(size)).toHex());
}

std::expected<QString, QString> sha256(const QString& filePath) {
  auto file = files::openRegularFile(filePath);
  if (!file) return std::unexpected(file.error());
  auto digest = sha256OfDescriptor((*file)->handle());
  // The descriptor version knows no path, so its error text is replaced by one that names the
  // file.
  if (!digest) return std::unexpected(QStringLiteral("could not read %1").arg(filePath));
  return digest;
}

}  // namespace velmora::kit::update
