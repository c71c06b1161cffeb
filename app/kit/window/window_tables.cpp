/*
 * Turns the navigation, shortcut and account tables into QVariant lists and maps for QML.
 * Destinations cross this border as plain ints and come back through tableDestination, which maps
 * unknown values to the Wiki. The window's commands are built as a tree in windowCommandList, and
 * commandKeyList flattens that same tree, so that the key a menu shows and the key that is bound
 * cannot differ. The account methods pack their arguments into an AccountState and leave the
 * decisions to the functions behind the footer and the menu.
 */
#include "kit/window/window_tables.hpp"

#include <functional>

#include "kit/navigation/destination.hpp"
#include "kit/navigation/shortcuts.hpp"
#include "kit/tray/menu_text.hpp"
#include "kit/window/account_footer.hpp"

namespace velmora::kit::window {

namespace {

// Searches the known destinations instead of casting, so an int that matches none, such as 99 or
// -1, becomes the Wiki and not an enum value without a name.
Destination tableDestination(int value) {
  for (Destination destination : allDestinations)
    if (static_cast<int>(destination) == value) return destination;
  return Destination::Wiki;
}

// Takes either form a workspace may arrive in. A value that holds no object, or a null one, is
// read as a map, and keys missing there give empty strings.
WorkspaceEntry tableWorkspaceEntry(const QVariant& value) {
  if (auto* object = value.value<QObject*>())
    return {object->property("id").toString(), object->property("name").toString()};
  const QVariantMap map = value.toMap();
  return {map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString()};
}

// Leaves the server and the problem line empty: accountFooter fills them in afterwards, and the
// workspace menu does not use them.
AccountState tableAccountState(bool signedIn, const QString& activeId, const QString& activeName,
                               const QVariantList& workspaces) {
  // The values go by position, so they must keep the order of AccountState's fields.
  AccountState state{signedIn, activeId, activeName, {}, {}, {}};
  for (const QVariant& workspace : workspaces) state.workspaces.push_back(tableWorkspaceEntry(workspace));
  return state;
}

// windowCommandList writes this prefix and commandPage strips it, so both must use the same one.
constexpr QLatin1StringView pageCommandPrefix("page:");

// One entry of the window menu, with the keys the tray menu's entries have.
QVariantMap commandEntry(const QString& id, const QString& label, const QString& shortcut,
                         const QVariantList& children = {}) {
  return {{QStringLiteral("id"), id},
          {QStringLiteral("kind"), children.isEmpty() ? QStringLiteral("action") : QStringLiteral("submenu")},
          {QStringLiteral("label"), label},
          {QStringLiteral("toolTip"), QString()},
          {QStringLiteral("enabled"), true},
          {QStringLiteral("checked"), false},
          {QStringLiteral("visible"), true},
          {QStringLiteral("shortcut"), shortcut},
          {QStringLiteral("children"), children}};
}

}  // namespace

// The pages follow the sidebar's order and sit under "go" as children, which is what makes that
// entry a submenu.
QVariantList WindowTables::windowCommandList() const {
  QVariantList pages;
  for (Destination destination : sidebarOrder()) {
    // menuText prepares the title for a menu, where a single ampersand would mark a mnemonic:
    // "Projects & Sync" becomes "Projects && Sync".
    pages.append(commandEntry(pageCommandPrefix + destinationName(destination),
                              tray::menuText(destinationTitle(destination)).label, window::pageShortcut(destination)));
  }
  return {commandEntry(QStringLiteral("new-note"), QStringLiteral("New Note"), shortcutText(WindowKey::NewNote)),
          commandEntry(QStringLiteral("search"), QStringLiteral("Search"), shortcutText(WindowKey::Search)),
          commandEntry(QStringLiteral("go"), QStringLiteral("Go"), QString(), pages)};
}

// Walks the command tree depth first, so the keys come out in menu order, and then adds three keys
// that have no entry in that tree.
QVariantList WindowTables::commandKeyList() const {
  QVariantList keys;
  const auto bind = [&](const QVariant& id, const QVariant& shortcut) {
    keys.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("shortcut"), shortcut}});
  };
  // A std::function because the lambda calls itself by name. It captures locals by reference and
  // must not outlive this call.
  const std::function<void(const QVariantList&)> collect = [&](const QVariantList& entries) {
    for (const QVariant& entry : entries) {
      const QVariantMap map = entry.toMap();
      // An entry without a key is left out, but its children are still visited: "go" binds nothing
      // itself, yet its pages are collected.
      if (!map.value(QStringLiteral("shortcut")).toString().isEmpty())
        bind(map.value(QStringLiteral("id")), map.value(QStringLiteral("shortcut")));
      // An entry without children gives an empty list, which ends the recursion.
      collect(map.value(QStringLiteral("children")).toList());
    }
  };
  collect(windowCommandList());
  // The tray menu's Sync Now and Quit show the same keys (kit/tray).
  bind(QStringLiteral("sync-now"), shortcutText(WindowKey::SyncNow));
  bind(QStringLiteral("close-window"), shortcutText(WindowKey::CloseWindow));
  bind(QStringLiteral("quit"), shortcutText(WindowKey::Quit));
  return keys;
}

// "page:usage" loses its five-character prefix and "usage" is looked up. "page:" leaves an empty
// name, which matches no destination, and plain "usage" fails at the prefix; both give -1.
int WindowTables::commandPage(const QString& command) const {
  if (!command.startsWith(pageCommandPrefix)) return -1;
  const std::optional<Destination> destination = destinationNamed(command.mid(pageCommandPrefix.size()));
  return destination ? static_cast<int>(*destination) : -1;
}

QVariantList WindowTables::sidebarGroupList() const {
  QVariantList groups;
  for (const SidebarGroup& group : sidebarGroups()) {
    QVariantList destinations;
    // Stored as ints, the form that title, symbol, name and page take back.
    for (Destination destination : group.destinations) destinations.append(static_cast<int>(destination));
    groups.append(QVariantMap{{QStringLiteral("label"), group.label},
                              {QStringLiteral("destinations"), destinations}});
  }
  return groups;
}

QString WindowTables::title(int destination) const { return destinationTitle(tableDestination(destination)); }

QString WindowTables::symbol(int destination) const { return destinationSymbol(tableDestination(destination)); }

QString WindowTables::name(int destination) const { return destinationName(tableDestination(destination)); }

QString WindowTables::page(int destination, bool signedIn) const {
  return pageName(pageFor(tableDestination(destination), signedIn));
}

QString WindowTables::accountTaskKey(const QString& activeId, bool signedIn) const {
  // The window:: is needed: the bare name would find this method first, and it would call itself
  // without end.
  return window::accountTaskKey(activeId, signedIn);
}

QVariantMap WindowTables::accountFooter(bool signedIn, const QString& activeId, const QString& activeName,
                                        const QVariantList& workspaces, const QUrl& server,
                                        const QString& problemLine) const {
  AccountState state = tableAccountState(signedIn, activeId, activeName, workspaces);
  state.server = server;
  state.problemLine = problemLine;
  const AccountFooterLook look = accountFooterLook(state);
  // The fields are copied by hand, so a new field of the look reaches QML only once it is listed
  // here.
  return {{QStringLiteral("signedIn"), look.signedIn},
          {QStringLiteral("nameLine"), look.nameLine},
          {QStringLiteral("serverLine"), look.serverLine},
          {QStringLiteral("tryAgain"), look.tryAgain}};
}

QVariantList WindowTables::workspaceMenu(bool signedIn, const QString& activeId, const QString& activeName,
                                         const QVariantList& workspaces) const {
  QVariantList rows;
  // The rows keep their order, and their kind goes out as an int that QML can compare with the
  // enum's values.
  for (const WorkspaceMenuRow& row : workspaceMenuRows(tableAccountState(signedIn, activeId, activeName, workspaces)))
    rows.append(QVariantMap{{QStringLiteral("kind"), static_cast<int>(row.kind)},
                            {QStringLiteral("title"), row.title},
                            {QStringLiteral("workspaceId"), row.workspaceId},
                            {QStringLiteral("checked"), row.checked}});
  return rows;
}

}  // namespace velmora::kit::window
