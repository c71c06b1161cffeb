#include "kit/files/settings_file.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

namespace velmora::kit::files {
namespace {

QString keptAsItIs(const QString& problem) {
  return problem + QStringLiteral(" Velmora is using its default settings and leaves the file as it is; changes you "
                                  "make last until Velmora quits.");
}

// Why the file cannot be used at all, or none; read only when it may be.
std::optional<QString> unreadable(const QFileInfo& info) {
  const QString path = info.filePath();
  if (info.isDir()) return keptAsItIs(QStringLiteral("The settings file %1 is a folder.").arg(path));
  // A pipe or a device would block or never end.
  if (!info.isFile()) return keptAsItIs(QStringLiteral("The settings file %1 is not a regular file.").arg(path));
  if (info.size() > SettingsFile::maxBytes) {
    const QString size = QLocale().formattedDataSize(info.size(), 0, QLocale::DataSizeTraditionalFormat);
    return keptAsItIs(QStringLiteral("The settings file %1 is %2, too large for a settings file, so it was not read.")
                          .arg(path, size));
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return keptAsItIs(QStringLiteral("The settings file %1 could not be read (%2).").arg(path, file.errorString()));
  }
  file.close();
  if (QSettings(path, QSettings::IniFormat).status() == QSettings::FormatError) {
    return keptAsItIs(QStringLiteral("The settings file %1 could not be understood.").arg(path));
  }
  return std::nullopt;
}

// QSettings saves by writing a new file beside the old one and renaming it over: the folder
// (or, while it does not exist yet, the nearest folder above it) must take a new file, and
// the file itself must be writable.
std::optional<QString> readOnlyPart(const QFileInfo& info) {
  if (info.exists() && !info.isWritable()) return info.filePath();
  QString folder = info.absolutePath();
  while (!QFileInfo::exists(folder) && !QDir(folder).isRoot()) folder = QFileInfo(folder).absolutePath();
  if (!QFileInfo(folder).isWritable()) return folder;
  return std::nullopt;
}

}  // namespace

SettingsFile::SettingsFile(SettingsFile&&) noexcept = default;
SettingsFile& SettingsFile::operator=(SettingsFile&&) noexcept = default;
SettingsFile::~SettingsFile() = default;

SettingsFile SettingsFile::open(const QString& userPath) {
  SettingsFile file;
  file.userPath_ = userPath;
  file.path_ = userPath;
  const QFileInfo info(userPath);
  // A missing file (a link to none included) is a fresh start.
  const bool present = info.exists();
  if (present) {
    if (auto problem = unreadable(info)) {
      file.standIn(false, std::move(*problem));
      return file;
    }
  }
  if (const auto readOnly = readOnlyPart(info)) {
    file.standIn(present, QStringLiteral("The settings file %1 cannot be saved (%2 is read-only). Your settings are "
                                         "in use, but changes you make last until Velmora quits.")
                              .arg(userPath, *readOnly));
  }
  return file;
}

void SettingsFile::standIn(bool copyUserFile, QString problem) {
  problem_ = std::move(problem);
  standInFolder_ = std::make_unique<QTemporaryDir>();
  path_ = standInFolder_->filePath(QStringLiteral("VelmoraBar.conf"));
  if (copyUserFile && QFile::copy(userPath_, path_)) {
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

}  // namespace velmora::kit::files
