#include "kit/update/file_digest.hpp"

#include "kit/files/regular_file.hpp"

#include <QCryptographicHash>

namespace velmora::kit::update {

std::expected<QString, QString> sha256(const QString& filePath) {
  constexpr qint64 kPiece = 1 << 20;
  auto file = files::openRegularFile(filePath);
  if (!file) return std::unexpected(file.error());
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray piece(kPiece, Qt::Uninitialized);
  while (true) {
    const qint64 read = (*file)->read(piece.data(), kPiece);
    if (read < 0) return std::unexpected(QStringLiteral("could not read %1").arg(filePath));
    if (read == 0) break;
    hash.addData(QByteArrayView(piece.constData(), read));
  }
  return QString::fromLatin1(hash.result().toHex());
}

}  // namespace velmora::kit::update
