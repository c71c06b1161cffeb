/*
 * Turns an account state into the words and flags of the sidebar's footer and into the rows of the
 * workspace menu. The results depend on the state alone.
 */
#include "kit/window/account_footer.hpp"

namespace velmora::kit::window {

QString serverLine(const QUrl& server) {
  const QString host = server.host();
  return host.isEmpty() ? server.toString() : host;
}

// A problem line counts only while signed out: signed in as "Acme" with "Keyring locked" set, the
// footer still says "Acme" and tryAgain stays false.
AccountFooterLook accountFooterLook(const AccountState& state) {
  AccountFooterLook look;
  look.signedIn = state.signedIn;
  look.serverLine = serverLine(state.server);
  // A sign-in the keyring keeps from us is not "not signed in", and no new sign-in mends it.
  if (!state.signedIn) {
    look.nameLine = state.problemLine.isEmpty() ? QStringLiteral("Not signed in") : state.problemLine;
    look.tryAgain = !state.problemLine.isEmpty();
  } else
    look.nameLine = state.activeName.isEmpty() ? QStringLiteral("Signed in") : state.activeName;
  return look;
}

std::vector<WorkspaceMenuRow> workspaceMenuRows(const AccountState& state) {
  using Kind = WorkspaceMenuRow::Kind;
  std::vector<WorkspaceMenuRow> rows;
  // An empty activeId checks no row, even if an entry's own id is empty too.
  for (const WorkspaceEntry& entry : state.workspaces)
    rows.push_back({Kind::Workspace, entry.name.isEmpty() ? entry.id : entry.name, entry.id,
                    !state.activeId.isEmpty() && entry.id == state.activeId});
  // Without an activeId no saved row can be checked, so this extra row carries the check mark.
  if (state.signedIn && state.activeId.isEmpty())
    rows.push_back({Kind::Current, state.activeName.isEmpty() ? QStringLiteral("Current workspace") : state.activeName,
                    QString(), true});
  rows.push_back({Kind::Divider, QString(), QString(), false});
  rows.push_back({Kind::AddWorkspace, QStringLiteral("Add Workspace…"), QString(), false});
  rows.push_back({Kind::ManageWorkspaces, QStringLiteral("Manage Workspaces…"), QString(), false});
  return rows;
}

}  // namespace velmora::kit::window
