/*
 * Works out the folder an installed program runs from, and gives none as soon as one condition for
 * replacing it fails. The checks go from the shape of the path, through the folder's type and
 * owner, to its manifest and its parent.
 */
#include "kit/update/install_location.hpp"

#include "kit/json/parse.hpp"
#include "kit/update/release_stager.hpp"
#include "kit/update/update_helper.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::kit::update {
namespace {

bool manifestNamesTheApp(const QString& root) {
  QFile file(root + QStringLiteral("/manifest.json"));
  if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  // A manifest longer than 64 KiB is cut here, and the cut text is what gets parsed.
  const QByteArray bytes = file.read(64 << 10);
  const auto manifest = json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!manifest || !manifest->is_object()) return false;
  const auto id = manifest->find("id");
  return id != manifest->end() && id->is_string() && QString::fromStdString(id->get<std::string>()) == appIdentifier;
}

}  // namespace

std::optional<QString> installRoot(const QString& executablePath) {
  const QFileInfo program(QDir::cleanPath(executablePath));
  if (program.fileName() != u"VelmoraBar" || program.dir().dirName() != u"bin") return std::nullopt;
  // Two levels up: /home/u/Velmora/bin/VelmoraBar gives /home/u/Velmora.
  const QString root = QFileInfo(program.path()).path();
  struct stat status {};
  // lstat does not follow a link, so a root that is itself a symbolic link is refused.
  if (::lstat(QFile::encodeName(root).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != ::geteuid()) {
    return std::nullopt;
  }
  if (!manifestNamesTheApp(root) || !UpdateHelper::checkInstallFolder(root)) return std::nullopt;
  const QString parent = QFileInfo(root).path();
  // Swapping the folder for another changes entries in its parent, which needs write access there.
  if (::access(QFile::encodeName(parent).constData(), W_OK) != 0) return std::nullopt;
  return root;
}

}  // namespace velmora::kit::update
