#include "kit/files/private_copies.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "kit/files/regular_file.hpp"

namespace velmora::kit::files {

QString PrivateCopies::copyOf(const QString& original) {
  if (const auto known = copies_.find(original); known != copies_.end()) return known->second;
  // A folder of its own for each, so that two originals of one name stay apart.
  const QString folder = folder_.filePath(QString::number(copies_.size()));
  const QString copy = folder + u'/' + QFileInfo(original).fileName();
  copies_.emplace(original, copy);
  QDir().mkpath(folder);
  const auto in = openRegularFile(original);
  if (!in) return copy;
  QFile out(copy);
  if (!out.open(QIODevice::WriteOnly)) return copy;
  while (true) {
    const QByteArray piece = (*in)->read(1 << 20);
    if (piece.isEmpty() || out.write(piece) != piece.size()) break;
  }
  return copy;
}

}  // namespace velmora::kit::files
