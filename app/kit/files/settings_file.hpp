#pragma once

#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

// The app's settings file as the app may use it: judged once at the start, before anything
// else opens it, and every reader and writer of the settings then opens `path()`.
//
// A file that cannot be read (not a regular file, refused, larger than a settings file can
// be, or not understood) is never read further nor written over: the app keeps its settings
// for this run in a file of its own, starting from the defaults. A file that can be read but
// not saved (its folder or the file read-only) is copied there, so that the user's settings
// stay in force while nothing is written back. Either way `problem()` says so.
namespace velmora::kit::files {

class SettingsFile {
 public:
  // Past this the file is not read: a settings file is a few kilobytes.
  static constexpr qint64 maxBytes = 1024 * 1024;

  // Looks at the user's file; reads it only when it is a regular file within the size.
  static SettingsFile open(const QString& userPath);

  SettingsFile(SettingsFile&&) noexcept;
  SettingsFile& operator=(SettingsFile&&) noexcept;
  ~SettingsFile();

  const QString& userPath() const { return userPath_; }
  // The file to use for this run: the user's, or the app's own stand-in.
  const QString& path() const { return path_; }
  // What to tell the user; none while the user's file is in use as it is.
  const std::optional<QString>& problem() const { return problem_; }

 private:
  SettingsFile() = default;
  // The stand-in, empty or holding a copy of the user's file.
  void standIn(bool copyUserFile, QString problem);

  QString userPath_;
  QString path_;
  std::optional<QString> problem_;
  std::unique_ptr<QTemporaryDir> standInFolder_;
};

}  // namespace velmora::kit::files
