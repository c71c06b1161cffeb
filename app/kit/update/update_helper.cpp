/*
 * Prepares the swap of an installed bundle: names the staging and backup folders, checks who may
 * change the install folder, creates a work folder, writes the script there and builds its
 * argument list. The functions share no state; the caller passes the paths from one to the next.
 */
#include "kit/update/update_helper.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::kit::update {

UpdateHelper::Paths UpdateHelper::paths(const QString& installed, const QString& id) {
  // Cleaning drops a trailing slash, which would otherwise leave an empty name. Only the last
  // extension is cut: "/opt/Velmora.d/" gives "Velmora".
  const QFileInfo bundle(QDir::cleanPath(installed));
  const QDir parent = bundle.dir();
  const QString name = bundle.completeBaseName();
  return {parent.filePath(QStringLiteral(".%1.update-%2").arg(name, id)),
          parent.filePath(QStringLiteral(".%1.previous-%2").arg(name, id))};
}

std::expected<void, QString> UpdateHelper::checkInstallFolder(const QString& installed) {
  const QString parent = QFileInfo(QDir::cleanPath(installed)).path();
  struct stat status {};
  // A folder that cannot be examined is refused like one others may change. Mode 0775 fails on the
  // group's write bit, 0755 passes.
  if (::stat(QFile::encodeName(parent).constData(), &status) != 0 || status.st_uid != ::geteuid() ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return std::unexpected(
        QStringLiteral("others may change %1, the folder of the app; the update was not installed").arg(parent));
  }
  return {};
}

std::expected<QString, QString> UpdateHelper::makeWorkFolder() {
  QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (base.isEmpty() || !QFileInfo(base).isDir()) {
    base = QDir::homePath() + QStringLiteral("/.cache/Velmora/updates");
  }
  if (!QDir().mkpath(base)) return std::unexpected(QStringLiteral("could not create %1").arg(base));
  QTemporaryDir folder(base + QStringLiteral("/velmora-update-XXXXXX"));  // created 0700
  if (!folder.isValid()) return std::unexpected(folder.errorString());
  // Otherwise the folder would be deleted when this local object goes out of scope.
  folder.setAutoRemove(false);
  return folder.path();
}

std::expected<QString, QString> UpdateHelper::writeScript(const QString& workFolder) {
  const QString path = QDir(workFolder).filePath(scriptName.toString());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return std::unexpected(file.errorString());
  const QByteArray bytes = script().toUtf8();
  // Without a commit nothing appears under the final name, so a short write leaves no truncated
  // script.
  if (file.write(bytes) != bytes.size() || !file.commit()) return std::unexpected(file.errorString());
  if (::chmod(QFile::encodeName(path).constData(), S_IRWXU) != 0) {
    return std::unexpected(QStringLiteral("could not make %1 executable").arg(path));
  }
  return path;
}

QStringList UpdateHelper::arguments(const QString& scriptPath, qint64 pid, const Paths& paths, const QString& installed,
                                    const QString& workFolder, const QString& stagedDigest) {
  // Run by sh, the script's path becomes $0 and the pid $1, up to the digest as $7. The order must
  // match `argumentOrder`.
  return {scriptPath,  QString::number(pid), paths.staging,        installed,
          paths.backup, workFolder,          opener.toString(), stagedDigest};
}

}  // namespace velmora::kit::update
