/*
 * Keeps the last built menu, sync phase and tooltip, and serves them as QML-ready maps and
 * signals. A change calls invalidate(), which queues one rebuild(); that reads the source once, so
 * menu, phase and tooltip come from the same input, and emits menuChanged only when something
 * differs. trigger() looks an id up in the stored menu, so it acts on the state last built, not on
 * the source's newest values.
 */
#include "kit/tray/tray_menu_model.hpp"

#include <QVariantMap>

namespace velmora::kit::tray {
namespace {

QString kindName(MenuKind kind) {
  switch (kind) {
    case MenuKind::Action:
      return QStringLiteral("action");
    case MenuKind::Switch:
      return QStringLiteral("switch");
    case MenuKind::Choice:
      return QStringLiteral("choice");
    case MenuKind::Line:
      return QStringLiteral("line");
    case MenuKind::Separator:
      return QStringLiteral("separator");
    case MenuKind::Submenu:
      return QStringLiteral("submenu");
  }
  return {};
}

// `leaveOut`: entries whose command is of this kind are not listed.
QVariantList variants(const Menu& menu, MenuCommand::Kind leaveOut = MenuCommand::Kind::None) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(menu.size()));
  for (const MenuItem& item : menu) {
    // None means that nothing is left out: it is also the default command of entries that do
    // nothing, so matching on it would drop those.
    if (leaveOut != MenuCommand::Kind::None && item.command.kind == leaveOut) continue;
    list.append(QVariantMap{{QStringLiteral("id"), item.id},
                            {QStringLiteral("kind"), kindName(item.kind)},
                            {QStringLiteral("label"), item.label},
                            {QStringLiteral("toolTip"), item.toolTip},
                            {QStringLiteral("enabled"), item.enabled},
                            {QStringLiteral("checked"), item.checked},
                            {QStringLiteral("visible"), item.visible},
                            {QStringLiteral("shortcut"), item.shortcut},
                            {QStringLiteral("children"), variants(item.children, leaveOut)}});
  }
  return list;
}

}  // namespace

TrayMenuModel::TrayMenuModel(Source source, QObject* parent) : QObject(parent), source_(std::move(source)) {
  qRegisterMetaType<MenuCommand>();
}

QVariantList TrayMenuModel::items() const { return variants(menu_); }

QVariantList TrayMenuModel::windowItems() const { return variants(menu_, MenuCommand::Kind::OpenWindow); }

void TrayMenuModel::invalidate() {
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A direct rebuild() made before this queued call runs has cleared pending_, and the call
        // then does nothing.
        if (pending_) rebuild();
      },
      Qt::QueuedConnection);
}

void TrayMenuModel::rebuild() {
  pending_ = false;
  const MenuInput input = source_();
  Menu next = buildMenu(input);
  // Must be computed before menu_ is overwritten, since it compares against the old menu.
  const bool shapeChanged = !sameShape(menu_, next);
  QString toolTip = trayToolTip(input);
  if (!shapeChanged && next == menu_ && input.phase == phase_ && toolTip == toolTip_) return;
  // All three are stored before the signal, so a slot that reads items(), phase() or toolTip()
  // sees the new state.
  menu_ = std::move(next);
  phase_ = input.phase;
  toolTip_ = std::move(toolTip);
  emit menuChanged(shapeChanged);
}

bool TrayMenuModel::trigger(const QString& id) {
  const MenuItem* item = findItem(menu_, id);
  if (!item || !item->enabled || item->command.kind == MenuCommand::Kind::None) return false;
  const MenuCommand command = item->command;  // the handler may rebuild the menu
  emit commandChosen(command);
  return true;
}

}  // namespace velmora::kit::tray
