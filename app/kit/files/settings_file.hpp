#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

#include "kit/files/run_folder.hpp"

// The app's settings file as the app uses it. Its bytes are read once at the start, from the
// descriptor that was checked (a regular file, opened without blocking, at most `maxBytes`),
// into a working copy in a private folder; every reader and writer of the settings opens
// `path()`, that copy, and nothing opens the user's file by name again but to save.
//
// A file that cannot be used (not a regular file, refused, too large, or not what the app
// writes there) is never read further nor written over: the run starts from the defaults.
// A file that can be used but not saved (read-only, or holding comments a save would drop)
// is used from the copy and never written over. Changes made in the copy go to the user's
// file in the turn of the event loop after they land, and once more at the end, unless the
// result would be larger than the app reads or the user's file changed since the app read it
// or wrote it last: then the file stays as it is from then on. Either way `problem()` says so.
namespace velmora::kit::files {

class SettingsFile : public QObject {
  Q_OBJECT

 public:
  // Past this the file is neither read nor written: a settings file is a few kilobytes.
  static constexpr qint64 maxBytes = 1024 * 1024;

  // ToUserFile: the run's changes go to the user's file. Never: the run uses the user's
  // settings and changes none of them (a run on canned answers).
  enum class Saving { ToUserFile, Never };

  static std::unique_ptr<SettingsFile> open(const QString& userPath, Saving saving = Saving::ToUserFile);
  ~SettingsFile() override;  // saves what is left

  const QString& userPath() const { return userPath_; }
  // The working copy every reader and writer of the settings opens for this run.
  const QString& path() const { return path_; }
  // What to tell the user; none while the user's file is in use and saved as it should be.
  const std::optional<QString>& problem() const { return problem_; }
  // The same in a few words, for the tray's menu and tooltip.
  std::optional<QString> problemInBrief() const;

  // Takes the working copy's changes to the user's file now.
  void save();

 signals:
  void problemChanged();

 private:
  enum class Standing { Saved, NotSaved, NotRead };

  SettingsFile(QString userPath, Saving saving);
  void read(Saving saving);
  void tell(Standing standing, QString problem);

  QString userPath_;
  RunFolder folder_;
  QString path_;
  Standing standing_ = Standing::Saved;
  bool saving_ = false;
  std::optional<QString> problem_;
  // What the user's file holds as far as the app knows: what it read or wrote last; none
  // while there is no file.
  std::optional<QByteArray> userBytes_;
  // What the working copy held when it was last read or saved.
  QByteArray copyBytes_;
  QFileSystemWatcher watcher_;
  QTimer saveSoon_;
};

}  // namespace velmora::kit::files
