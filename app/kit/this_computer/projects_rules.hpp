#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "kit/accounts/saved_workspace.hpp"
#include "kit/cli/allow_status.hpp"

// What the Projects & Sync page says of an opted-in project: the choices of its workspace
// picker, the hint under it and the folders its pin menus may pin.
namespace velmora::kit::this_computer {

struct PickerItem {
  QString text;
  QString value;
  bool operator==(const PickerItem&) const = default;
};

// Automatic, Default, the saved workspaces, and the project's own workspace when no saved
// sign-in has it ("<id> (not signed in)").
std::vector<PickerItem> workspaceChoices(const cli::SyncedProject& project,
                                         const std::vector<accounts::SavedWorkspace>& workspaces);
// The picker's value: the project's own workspace, else "auto".
QString chosenWorkspace(const cli::SyncedProject& project);

struct PinTarget {
  QString folder;
  QString title;
  bool operator==(const PinTarget&) const = default;
};

// Pinning never reaches above the opted-in folder.
PinTarget projectPin(const cli::SyncedProject& project);
PinTarget nestedPin(const cli::SyncedProject& project, const cli::NestedRepo& nested);

struct RouteHint {
  QStringList sentences;
  struct Nested {
    QString line;  // "<folder> → <effective>"
    bool pinnable = false;
    PinTarget pin;
    bool operator==(const Nested&) const = default;
  };
  std::vector<Nested> nested;
  bool pinProject = false;  // a menu pinning the project itself follows
  bool operator==(const RouteHint&) const = default;
};

// Why the project's sessions go where they go; nothing for a project with its own workspace
// or one that goes to the default workspace.
RouteHint routeHint(const cli::SyncedProject& project);

// The note under the live-sync switch.
QString liveSyncNote(const QStringList& watchedRoots, int pendingFiles, const QString& home);
// "1 session", "0 sessions".
QString sessionCount(qint64 count);

}  // namespace velmora::kit::this_computer
