#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// What the workspace model needs of the app's sync controller: the server address, and
// the default workspace's confirmation and hand-off to the command-line program.
namespace velmora::kit::accounts {

class WorkspaceHost {
 public:
  virtual ~WorkspaceHost() = default;

  // Read afresh by every operation.
  virtual QUrl serverURL() const = 0;
  // True: the user agreed to make `id` (none: no workspace) the default.
  virtual QCoro::Task<bool> confirmDefaultChange(std::optional<QString> id) = 0;
  // Tells the command-line program the new default; its failure is the host's to show.
  virtual QCoro::Task<> recordDefaultWorkspace(std::optional<QString> id) = 0;
  // The program's sign-in, just made from the menu, could not be taken over: `why`, fit to show.
  virtual void cliSignInNotTaken(const QString& why) = 0;
};

}  // namespace velmora::kit::accounts
