#pragma once

#include <QString>
#include <QTemporaryDir>

namespace velmora::bar::testing {

// A run of the app in which every text from outside tries to be markup: the canned service's
// answers (the hostile fixture folder) and a home folder with one agent session. The texts
// hold markup, an image on `port` of this machine and an ampersand; names of files and folders
// the same without the address, as a name cannot hold a slash. The environment points at it
// all (home, settings, data), with syncing paused, so nothing of the user's is read or written.
class HostileHome {
 public:
  // The answers, for --api-fixtures: known before they are written.
  QString fixtures() const { return folder_.filePath(QStringLiteral("fixtures")); }

  // Writes it all and points the environment at it. `templates`: the fixture folder whose
  // answers say @HOSTILE@ (and @HOSTILE_IN_BODY@ inside a JSON text); `cli`: the program to
  // find at ~/.local/bin/velmora. False when something could not be written.
  bool prepare(quint16 port, const QString& templates, const QString& cli);

  // Exactly as each text shows.
  QString text() const { return text_; }
  static QString name() { return QStringLiteral("<b>x<img src=x>R&D"); }

 private:
  bool writeFixtures(const QString& templates) const;
  bool writeHome(const QString& home, const QString& cli) const;

  QTemporaryDir folder_;
  QString text_;
};

}  // namespace velmora::bar::testing
