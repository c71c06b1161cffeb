/*
 * Composes the path of the app's data folder; the folder itself is not created here.
 */
#include "kit/files/app_data_folder.hpp"

#include <QDir>
#include <QStandardPaths>

namespace velmora::kit::files {

QString appDataFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Qt returns an empty string when it cannot determine the location.
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return QDir(base).filePath(QStringLiteral("Velmora"));
}

}  // namespace velmora::kit::files
