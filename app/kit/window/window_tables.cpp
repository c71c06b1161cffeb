#include "kit/window/window_tables.hpp"

#include "kit/navigation/destination.hpp"
#include "kit/window/account_footer.hpp"

namespace velmora::kit::window {

namespace {

Destination tableDestination(int value) {
  for (Destination destination : allDestinations)
    if (static_cast<int>(destination) == value) return destination;
  return Destination::Wiki;
}

WorkspaceEntry tableWorkspaceEntry(const QVariant& value) {
  if (auto* object = value.value<QObject*>())
    return {object->property("id").toString(), object->property("name").toString()};
  const QVariantMap map = value.toMap();
  return {map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString()};
}

AccountState tableAccountState(bool signedIn, const QString& activeId, const QString& activeName,
                               const QVariantList& workspaces) {
  AccountState state{signedIn, activeId, activeName, {}, {}, {}};
  for (const QVariant& workspace : workspaces) state.workspaces.push_back(tableWorkspaceEntry(workspace));
  return state;
}

}  // namespace

QVariantList WindowTables::sidebarGroupList() const {
  QVariantList groups;
  for (const SidebarGroup& group : sidebarGroups()) {
    QVariantList destinations;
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
  return window::accountTaskKey(activeId, signedIn);
}

QVariantMap WindowTables::accountFooter(bool signedIn, const QString& activeId, const QString& activeName,
                                        const QVariantList& workspaces, const QUrl& server,
                                        const QString& problemLine) const {
  AccountState state = tableAccountState(signedIn, activeId, activeName, workspaces);
  state.server = server;
  state.problemLine = problemLine;
  const AccountFooterLook look = accountFooterLook(state);
  return {{QStringLiteral("signedIn"), look.signedIn},
          {QStringLiteral("nameLine"), look.nameLine},
          {QStringLiteral("serverLine"), look.serverLine}};
}

QVariantList WindowTables::workspaceMenu(bool signedIn, const QString& activeId, const QString& activeName,
                                         const QVariantList& workspaces) const {
  QVariantList rows;
  for (const WorkspaceMenuRow& row : workspaceMenuRows(tableAccountState(signedIn, activeId, activeName, workspaces)))
    rows.append(QVariantMap{{QStringLiteral("kind"), static_cast<int>(row.kind)},
                            {QStringLiteral("title"), row.title},
                            {QStringLiteral("workspaceId"), row.workspaceId},
                            {QStringLiteral("checked"), row.checked}});
  return rows;
}

}  // namespace velmora::kit::window
