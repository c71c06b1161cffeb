/*
 * Reads the user's settings once, judges them, and gives the run a private copy to work on; later
 * changes to that copy are carried back by comparing bytes. The constructor runs read(), the one
 * place that turns saving on; tell() records a problem and turns it off, so a run that has met a
 * problem does not save again. save() is reached from a timer started by the folder watcher, from
 * callers and from the destructor. It depends on two remembered states: what the user's file held,
 * and what the copy held.
 */
#include "kit/files/settings_file.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "kit/files/atomic_write.hpp"
#include "kit/files/log.hpp"
#include "kit/files/regular_file.hpp"
#include "kit/files/settings_text.hpp"

namespace velmora::kit::files {
namespace {

// These three helpers append to `problem`, so it must be a finished sentence with its full stop.
QString onDefaults(const QString& problem) {
  return problem + QStringLiteral(" Velmora is using its default settings and leaves the file as it is; changes you "
                                  "make last until Velmora quits.");
}

QString inUseUnsaved(const QString& problem) {
  return problem + QStringLiteral(" Your settings are in use, but changes you make last until Velmora quits.");
}

QString keptAsItWas(const QString& problem) {
  return problem + QStringLiteral(" It is kept as it was; changes you make last until Velmora quits.");
}

// Why the user's file is not read, or none: it was, into `bytes`, which `verdict` judged.
std::optional<QString> notRead(const QString& path, const std::expected<QByteArray, FileRefusal>& bytes,
                               const SettingsTextVerdict& verdict) {
  // The verdict counts only when there are bytes. A file with comments passes here as read; read()
  // deals with it later.
  if (bytes) {
    if (verdict.kind != SettingsTextVerdict::Kind::NotUnderstood) return std::nullopt;
    return onDefaults(QStringLiteral("The settings file %1 could not be understood (%2).").arg(path, verdict.why));
  }
  const QString why = refusalText(bytes.error(), SettingsFile::maxBytes);
  if (why.isEmpty()) return std::nullopt;  // missing: a fresh start
  return onDefaults(QStringLiteral("The settings file %1 %2.").arg(path, why));
}

// A save writes a new file beside the old one and renames it over: the folder (or, while it
// does not exist yet, the nearest folder above it) must take a new file, and the file itself
// must be writable.
std::optional<QString> readOnlyPart(const QFileInfo& info) {
  // A missing file is not writable either, so existence is asked first; otherwise a fresh user
  // would be told of a read-only file.
  if (info.exists() && !info.isWritable()) return info.filePath();
  // With only "config" present, "config/Velmora/VelmoraBar.conf" climbs from "config/Velmora" to
  // "config", where the missing folder would be made.
  QString folder = info.absolutePath();
  while (!QFileInfo::exists(folder) && !QDir(folder).isRoot()) folder = QFileInfo(folder).absolutePath();
  if (!QFileInfo(folder).isWritable()) return folder;
  return std::nullopt;
}

bool writeCopy(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // write() may only fill the buffer, so a full disk can show first in flush().
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

SettingsFile::SettingsFile(QString userPath, Saving saving) : userPath_(std::move(userPath)) {
  path_ = folder_.filePath(QStringLiteral("VelmoraBar.conf"));
  // A burst of folder notices restarts one timer, so it ends in a single save().
  saveSoon_.setSingleShot(true);
  saveSoon_.setInterval(0);
  connect(&saveSoon_, &QTimer::timeout, this, &SettingsFile::save);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &saveSoon_, qOverload<>(&QTimer::start));
  // Nobody can be connected to problemChanged() yet, so callers of open() must look at problem()
  // themselves.
  read(saving);
}

// The body runs before the members go, so the copy's folder still exists for this last save.
SettingsFile::~SettingsFile() { save(); }

std::unique_ptr<SettingsFile> SettingsFile::open(const QString& userPath, Saving saving) {
  return std::unique_ptr<SettingsFile>(new SettingsFile(userPath, saving));
}

void SettingsFile::read(Saving saving) {
  const auto bytes = readRegularFile(userPath_, maxBytes);
  const SettingsTextVerdict verdict = bytes ? judgeSettingsText(*bytes) : SettingsTextVerdict{};
  if (auto problem = notRead(userPath_, bytes, verdict)) {
    tell(Standing::NotRead, std::move(*problem));
  } else if (bytes) {
    // When the file is missing or not read, both stay as they were: an empty copy, which means the
    // defaults, and no known user file.
    userBytes_ = copyBytes_ = *bytes;
  }
  if (!folder_.isValid() || !writeCopy(path_, copyBytes_)) {
    copyBytes_.clear();
    tell(Standing::NotRead, onDefaults(QStringLiteral("Velmora could not copy the settings file %1 to a folder of its "
                                                      "own for this run.")
                                           .arg(userPath_)));
    return;
  }
  // A run that never saves leaves before the checks below, so it is not told of a read-only file
  // or of comments.
  if (standing_ != Standing::Saved || saving == Saving::Never) return;
  if (const auto readOnly = readOnlyPart(QFileInfo(userPath_))) {
    tell(Standing::NotSaved,
         inUseUnsaved(QStringLiteral("The settings file %1 cannot be saved (%2 is read-only).").arg(userPath_, *readOnly)));
    return;
  }
  if (verdict.kind == SettingsTextVerdict::Kind::Comments) {
    tell(Standing::NotSaved, inUseUnsaved(QStringLiteral("The settings file %1 cannot be saved without losing its "
                                                         "comments (%2).")
                                              .arg(userPath_, verdict.why)));
    return;
  }
  saving_ = true;
  // The folder is watched, not the copy: a file watch is lost when the file is replaced by a
  // rename, as QSettings does by default. The copy is already written, so that write starts no
  // save.
  watcher_.addPath(folder_.path());
}

std::optional<QString> SettingsFile::problemInBrief() const {
  switch (standing_) {
    case Standing::Saved:
      return std::nullopt;
    case Standing::NotSaved:
      return QStringLiteral("Settings not saved: changes last until Velmora quits");
    case Standing::NotRead:
      return QStringLiteral("Settings file not read: Velmora is using its defaults");
  }
  return std::nullopt;
}

void SettingsFile::tell(Standing standing, QString problem) {
  standing_ = standing;
  saving_ = false;
  // removePaths() warns about an empty list, which is what read() would give it.
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  qCWarning(lcFiles, "%s", qPrintable(problem));
  problem_ = std::move(problem);
  // Comes last, so that a slot asking for problem() or problemInBrief() gets the new state.
  emit problemChanged();
}

void SettingsFile::save() {
  if (!saving_) return;
  const auto copy = readRegularFile(path_, maxBytes);
  if (!copy && copy.error().kind == FileRefusal::Kind::TooLarge) {
    // The next start would refuse the file, and the server address with it.
    tell(Standing::NotSaved, keptAsItWas(QStringLiteral("The settings file %1 was not saved: with your last change it "
                                                        "would be %2 for a settings file.")
                                             .arg(userPath_, sizeOverLimit(copy.error().size, maxBytes))));
    return;
  }
  // An unchanged copy ends here, so a fresh user who changes nothing gets no settings file.
  if (!copy || *copy == copyBytes_) return;
  // Never over bytes the app has not seen: an edit made while it runs, or a file swapped in.
  const auto onDisk = readRegularFile(userPath_, maxBytes);
  // With known bytes the file must still hold exactly those; with none it must still be missing. A
  // file that is now unreadable, or is no longer a regular file, fails both.
  const bool asKnown = userBytes_ ? onDisk && *onDisk == *userBytes_
                                  : !onDisk && onDisk.error().kind == FileRefusal::Kind::Missing;
  if (!asKnown) {
    tell(Standing::NotSaved, QStringLiteral("The settings file %1 changed while Velmora was running, so Velmora leaves "
                                            "it as it is; changes you make last until Velmora quits.")
                                 .arg(userPath_));
    return;
  }
  if (const auto written = writeAtomically(userPath_, *copy); !written) {
    tell(Standing::NotSaved,
         inUseUnsaved(QStringLiteral("The settings file %1 could not be saved (%2).").arg(userPath_, written.error())));
    return;
  }
  // Moves both remembered states on together, so the next save() compares with what was just
  // written and does not take it for somebody else's edit.
  userBytes_ = copyBytes_ = *copy;
}

}  // namespace velmora::kit::files
