/*
 * Turns starting at login on by writing a desktop entry and off by deleting it. The state is read
 * from the file on each query, with nothing cached, so edits made by other programs count at the
 * next query. Writing and reading share the desktop entry helpers, so a path quoted by entryText
 * is unquoted by the matching rules in isEnabled.
 */
#include "kit/platform/autostart_login_item.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "kit/files/atomic_write.hpp"
#include "kit/files/regular_file.hpp"
#include "kit/platform/desktop_entry.hpp"

namespace velmora::kit::platform {
namespace {

// Equal text is enough, even for a program that does not exist. Otherwise both are resolved
// through symbolic links; a missing file resolves to an empty path, which must not match another
// missing one.
bool sameProgram(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

}  // namespace

AutostartLoginItem::AutostartLoginItem(QString entryPath, QString executable)
    : entryPath_(std::move(entryPath)), executable_(std::move(executable)) {}

QString AutostartLoginItem::entryPathIn(const QString& configHome) {
  return configHome + QStringLiteral("/autostart/app.velmora.bar.desktop");
}

QByteArray AutostartLoginItem::entryText(const QString& executable) {
  const QString text = QStringLiteral(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Velmora\n"
                           "Comment=Keep agent sessions in sync with Velmora\n"
                           "Exec=%1\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n")
                           .arg(execValue({executable}));
  return text.toUtf8();
}

bool AutostartLoginItem::isEnabled() const {
  auto file = files::openRegularFile(entryPath_);
  if (!file) return false;
  const QHash<QString, QString> keys = desktopEntryKeys((*file)->read(maxEntryBytes));
  if (keys.value(QStringLiteral("Hidden")) == QStringLiteral("true")) return false;
  if (keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false")) return false;
  // A missing Exec key gives an empty value and so an empty list, and broken quoting gives none;
  // both count as off.
  const auto arguments = execArguments(keys.value(QStringLiteral("Exec")));
  return arguments && !arguments->isEmpty() && sameProgram(arguments->first(), executable_);
}

std::expected<void, QString> AutostartLoginItem::setEnabled(bool on) {
  if (on) {
    auto written = files::writeAtomically(entryPath_, entryText(executable_));
    if (!written) return std::unexpected(QStringLiteral("Could not write %1: %2").arg(entryPath_, written.error()));
    return {};
  }
  QFile entry(entryPath_);
  // The exists check follows links and is false for a dangling one, so the link check lets that be
  // removed too. An entry already gone is a success.
  if (!QFileInfo::exists(entryPath_) && !QFileInfo(entryPath_).isSymLink()) return {};
  if (!entry.remove()) return std::unexpected(QStringLiteral("Could not remove %1: %2").arg(entryPath_, entry.errorString()));
  return {};
}

}  // namespace velmora::kit::platform
