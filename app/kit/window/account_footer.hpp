#pragma once

#include <QString>
#include <QUrl>
#include <QtCore/qobjectdefs.h>
#include <QtQmlIntegration/qqmlintegration.h>

#include <vector>

// What the sidebar's account footer and the workspace menu show, from the workspace
// model's values. Pure: the views only draw these.
namespace velmora::kit::window {

struct WorkspaceEntry {
  QString id;
  QString name;
  bool operator==(const WorkspaceEntry&) const = default;
};

struct AccountState {
  bool signedIn = false;
  QString activeId;    // empty: none (a sign-in not yet labelled with its workspace)
  QString activeName;  // empty: not known
  std::vector<WorkspaceEntry> workspaces;  // the saved workspaces of the current server
  QUrl server;
  QString problemLine;  // why a saved sign-in could not be used ("Keyring locked"); empty: none
};

// The server's host name; its whole text when it has no host.
QString serverLine(const QUrl& server);

struct AccountFooterLook {
  bool signedIn = false;  // signed in: a menu; signed out: a Sign In button
  QString nameLine;
  QString serverLine;
  // Signed out because the keyring keeps the saved sign-in from us: Try Again (read it again
  // once the keyring is unlocked) in place of a new sign-in.
  bool tryAgain = false;
  bool operator==(const AccountFooterLook&) const = default;
};
AccountFooterLook accountFooterLook(const AccountState& state);

namespace WorkspaceMenuKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(WorkspaceMenuRow)

// A saved workspace, the unlabelled sign-in, the divider, "Add Workspace…", "Manage Workspaces…".
enum class Kind { Workspace, Current, Divider, AddWorkspace, ManageWorkspaces };
Q_ENUM_NS(Kind)
}  // namespace WorkspaceMenuKinds

struct WorkspaceMenuRow {
  using Kind = WorkspaceMenuKinds::Kind;
  Kind kind = Kind::Divider;
  QString title;
  QString workspaceId;  // for Workspace rows
  bool checked = false;
  bool operator==(const WorkspaceMenuRow&) const = default;
};
// One check row per saved workspace (the active one checked), a checked row for an unlabelled
// sign-in, a divider, "Add Workspace…" and "Manage Workspaces…".
std::vector<WorkspaceMenuRow> workspaceMenuRows(const AccountState& state);

}  // namespace velmora::kit::window
