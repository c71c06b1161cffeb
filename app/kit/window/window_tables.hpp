#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

// The window's tables as QML reads them: page titles and icons, the sidebar's groups, the
// page per destination, the window's keys and the commands its menu adds to the tray's, and
// the account footer and workspace menu for the workspace model's values (its saved
// workspaces as {id, name} maps or objects with those properties).
namespace velmora::kit::window {

class WindowTables : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // [{label, destinations: [Destination…]}…] in sidebar order.
  Q_PROPERTY(QVariantList sidebarGroups READ sidebarGroupList CONSTANT)
  // The window menu's own entries, shaped as the tray menu's (TrayMenuModel.windowItems):
  // "new-note", "search", and "go" with a "page:<name>" entry per page, each with its key.
  Q_PROPERTY(QVariantList windowCommands READ windowCommandList CONSTANT)
  // [{id, shortcut}…]: every key the window binds, by what it runs: those commands that have
  // one, then "sync-now", "close-window" and "quit".
  Q_PROPERTY(QVariantList commandKeys READ commandKeyList CONSTANT)

 public:
  explicit WindowTables(QObject* parent = nullptr) : QObject(parent) {}

  QVariantList sidebarGroupList() const;
  QVariantList windowCommandList() const;
  QVariantList commandKeyList() const;

  // A destination outside the eight reads as the Wiki.
  Q_INVOKABLE QString title(int destination) const;
  Q_INVOKABLE QString symbol(int destination) const;
  Q_INVOKABLE QString name(int destination) const;
  // "wiki" … "settings", or "signin" for a page that needs a sign-in while there is none.
  Q_INVOKABLE QString page(int destination, bool signedIn) const;
  Q_INVOKABLE QString accountTaskKey(const QString& activeId, bool signedIn) const;
  // The destination a "page:<name>" command opens; -1 for any other command.
  Q_INVOKABLE int commandPage(const QString& command) const;

  // {signedIn, nameLine, serverLine, tryAgain}; `problemLine`: why the keyring kept the saved sign-in from us.
  Q_INVOKABLE QVariantMap accountFooter(bool signedIn, const QString& activeId, const QString& activeName,
                                        const QVariantList& workspaces, const QUrl& server,
                                        const QString& problemLine = {}) const;
  // [{kind: WorkspaceMenuRow.Kind, title, workspaceId, checked}…]
  Q_INVOKABLE QVariantList workspaceMenu(bool signedIn, const QString& activeId, const QString& activeName,
                                         const QVariantList& workspaces) const;
};

}  // namespace velmora::kit::window
