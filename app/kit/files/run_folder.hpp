#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A run's private temporary folder, "<temporary folder>/<application name>-XXXXXX", removed
// when the run ends. A run killed outright (SIGKILL, a crash, the power gone) cannot remove
// it, so while its process lives the folder holds a mark the process keeps locked: the kernel
// lets go of the lock when the process is gone, however it ended, and the next run removes
// what is left (removeLeftOverRunFolders).
namespace velmora::kit::files {

class RunFolder {
 public:
  explicit RunFolder(const QString& parent = QDir::tempPath());
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  // The folder was made (and marked: unmarked, it is still the run's, but never removed by another).
  bool isValid() const { return folder_.isValid(); }
  QString path() const { return folder_.path(); }
  QString filePath(const QString& name) const { return folder_.filePath(name); }

 private:
  QTemporaryDir folder_;
  int mark_ = -1;  // holds the lock for as long as this process lives
};

// Removes the run folders in `parent` whose process is gone: only folders of this user with
// the mark a run leaves, and only when no process holds its lock; a folder of another user,
// a link, a folder without the mark and a live run's folder are left alone. How many went.
int removeLeftOverRunFolders(const QString& parent = QDir::tempPath());

}  // namespace velmora::kit::files
