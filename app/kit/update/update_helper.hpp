#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <expected>

namespace velmora::kit::update {

// The swap that replaces the installed bundle after the app has quit: where the new
// bundle is staged and the old one kept, and the POSIX sh script that does the swap.
namespace UpdateHelper {
inline constexpr std::array<QStringView, 7> argumentOrder{u"pid",     u"new",    u"installed", u"backup",
                                                          u"workdir", u"opener", u"digest"};
inline constexpr QStringView scriptName = u"update-helper.sh";
inline constexpr QStringView opener = u"/usr/bin/setsid";

struct Paths {
  QString staging;
  QString backup;
  bool operator==(const Paths&) const = default;
};

// Hidden folders beside the installed bundle: ".<name>.update-<id>" and ".<name>.previous-<id>".
Paths paths(const QString& installed, const QString& id);
QString script();
// Refuses, before anything is staged, an install whose folder someone other than the user
// may change (owned by another user, or writable by group or others): they could swap the
// staged bundle after its check. The swap script refuses the same folder with exit 2.
std::expected<void, QString> checkInstallFolder(const QString& installed);
// A fresh 0700 work folder "velmora-update-…" under $XDG_RUNTIME_DIR, else under
// ~/.cache/Velmora/updates; the script removes it after a successful swap.
std::expected<QString, QString> makeWorkFolder();
// Writes the script into the work folder beside its final name, renames it into
// place and makes it 0700; gives its path.
std::expected<QString, QString> writeScript(const QString& workFolder);
// The arguments of /bin/sh: the script, then the values in `argumentOrder`.
QStringList arguments(const QString& scriptPath, qint64 pid, const Paths& paths, const QString& installed,
                      const QString& workFolder, const QString& stagedDigest);
}  // namespace UpdateHelper

}  // namespace velmora::kit::update
