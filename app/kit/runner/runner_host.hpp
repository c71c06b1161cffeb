#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <expected>
#include <optional>

#include "kit/cli/cli_runner.hpp"

// What the job runner needs of the app's sync controller: whether syncing is paused, where
// the program is, the server, and a one-shot run of the program.
namespace velmora::kit::runner {

class RunnerHost : public QObject {
  Q_OBJECT

 public:
  // The run's result, or why it could not run (a message fit to show).
  using Run = std::expected<cli::CLIResult, QString>;

  using QObject::QObject;

  virtual bool paused() const = 0;
  // None when no program was found.
  virtual std::optional<QString> cliPath() const = 0;
  virtual QUrl serverURL() const = 0;
  // The server's address as the route records it.
  QString serverText() const { return serverURL().toString(QUrl::FullyEncoded); }
  // `velmora` with `arguments`, handed the tokens the command needs.
  virtual QCoro::Task<Run> runCLI(QStringList arguments) = 0;
  // Why the program may not be started with `arguments` here, when it may not: a message
  // fit to show.
  virtual std::optional<QString> startRefusal(const QStringList& arguments) const = 0;

 signals:
  void pausedChanged();
  // Anything that may have moved the program's path.
  void changed();
};

}  // namespace velmora::kit::runner
