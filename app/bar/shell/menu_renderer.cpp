#include "shell/menu_renderer.hpp"

#include <QMenu>

#include "kit/tray/tray_menu_model.hpp"

namespace velmora::bar {
namespace {

using kit::tray::MenuItem;
using kit::tray::MenuKind;

void apply(QAction* action, const MenuItem& item) {
  action->setText(item.label);
  action->setToolTip(item.toolTip.isEmpty() ? item.label : item.toolTip);
  action->setData(item.id);
  // Lines only inform: they are shown greyed, as disabled entries.
  action->setEnabled(item.kind != MenuKind::Line && item.enabled);
  if (item.kind == MenuKind::Switch) action->setChecked(item.checked);
}

}  // namespace

MenuRenderer::MenuRenderer(kit::tray::TrayMenuModel& model, QObject* parent)
    : QObject(parent), model_(model), menu_(std::make_unique<QMenu>()) {
  menu_->setToolTipsVisible(true);
  build(menu_.get(), model_.menu());
  connect(&model_, &kit::tray::TrayMenuModel::menuChanged, this, &MenuRenderer::render);
}

MenuRenderer::~MenuRenderer() = default;

void MenuRenderer::render(bool shapeChanged) {
  if (!shapeChanged) {
    update(menu_.get(), model_.menu());
    return;
  }
  // Submenus are children of their parent menu: they go with the entries that held them,
  // later, since the change may come while one of them is open.
  const QList<QMenu*> submenus = menu_->findChildren<QMenu*>();
  menu_->clear();
  for (QMenu* submenu : submenus) submenu->deleteLater();
  build(menu_.get(), model_.menu());
}

void MenuRenderer::build(QMenu* into, const kit::tray::Menu& items) {
  for (const MenuItem& item : items) {
    QAction* action = nullptr;
    switch (item.kind) {
      case MenuKind::Separator:
        action = into->addSeparator();
        action->setData(item.id);
        continue;
      case MenuKind::Submenu: {
        auto* submenu = new QMenu(into);
        submenu->setToolTipsVisible(true);
        build(submenu, item.children);
        action = into->addMenu(submenu);
        break;
      }
      case MenuKind::Switch:
        action = into->addAction(QString());
        action->setCheckable(true);
        break;
      case MenuKind::Action:
      case MenuKind::Line:
        action = into->addAction(QString());
        break;
    }
    apply(action, item);
    if (item.kind == MenuKind::Action || item.kind == MenuKind::Switch) {
      // The id is read when chosen: an update in place may have given the entry another.
      connect(action, &QAction::triggered, this, [this, action] {
        const QString id = action->data().toString();
        model_.trigger(id);
      });
    }
  }
}

void MenuRenderer::update(QMenu* into, const kit::tray::Menu& items) {
  const QList<QAction*> actions = into->actions();  // one per item, separators included
  const auto count = std::min<qsizetype>(actions.size(), static_cast<qsizetype>(items.size()));
  for (qsizetype i = 0; i < count; ++i) {
    const MenuItem& item = items[static_cast<std::size_t>(i)];
    if (item.kind == MenuKind::Separator) continue;
    apply(actions[i], item);
    if (item.kind == MenuKind::Submenu && actions[i]->menu()) update(actions[i]->menu(), item.children);
  }
}

}  // namespace velmora::bar
