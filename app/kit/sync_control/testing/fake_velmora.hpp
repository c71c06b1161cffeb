#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A stand-in `velmora` shell script in a folder of its own. Each command word (`sync`,
// `status`, `allow`, `login`, …) answers from what the test set: the nth call's own answer
// when there is one, else the word's answer, else nothing with status 0. Every call's
// arguments and VELMORA_* variables are written down; a held word writes its error lines,
// then waits until released (or until SIGTERM ends it, after writing what it writes then).
namespace velmora::kit::testing {

class FakeVelmora {
 public:
  struct Answer {
    QByteArray out;
    QByteArray err;
    int status = 0;
    int signal = 0;  // ends itself with this signal instead of exiting
    QByteArray outOnTerm;  // written to standard output when SIGTERM ends it
  };

  explicit FakeVelmora(QString folder);
  const QString& path() const { return path_; }

  // `call` 0: every call of the word without an answer of its own.
  void answer(const QString& word, const Answer& answer, int call = 0) const;
  void hold(const QString& word) const;
  void release(const QString& word) const;
  // Each call's arguments after the program, separated by "|".
  QStringList calls() const;
  QStringList calls(const QString& word) const;
  // The words of the calls that ended, in the order they ended.
  QStringList finished() const;
  // How many calls of the word are still running, ended by themselves or not.
  int running(const QString& word) const;
  // Each call's VELMORA_* variables, "NAME=value" separated by " ", prefixed by the word.
  QStringList environments(const QString& word) const;

 private:
  QStringList lines(const QString& file) const;

  QString folder_;
  QString path_;
};

}  // namespace velmora::kit::testing
