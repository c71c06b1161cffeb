#include "kit/files/atomic_write.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace velmora::kit::files {

std::expected<void, QString> writeAtomically(const QString& path, const QByteArray& bytes,
                                             std::optional<QFileDevice::Permissions> permissions) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return std::unexpected(QStringLiteral("could not create %1").arg(folder));
  QSaveFile file(path);  // writes beside the link's target when `path` is a symbolic link
  if (!file.open(QIODevice::WriteOnly)) return std::unexpected(file.errorString());
  // On the temporary file, before anything is in it.
  if (permissions && !file.setPermissions(*permissions)) return std::unexpected(file.errorString());
  if (file.write(bytes) != bytes.size()) return std::unexpected(file.errorString());
  if (!file.commit()) return std::unexpected(file.errorString());
  return {};
}

}  // namespace velmora::kit::files
