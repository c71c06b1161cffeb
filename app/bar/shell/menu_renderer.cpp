#include "shell/menu_renderer.hpp"

#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include "kit/tray/tray_menu_model.hpp"

namespace velmora::bar {
namespace {

using kit::tray::MenuItem;
using kit::tray::MenuKind;

bool isCheckable(MenuKind kind) { return kind == MenuKind::Switch || kind == MenuKind::Choice; }

void apply(QAction* action, const MenuItem& item, MenuLabels labels) {
  action->setText(menuEntryText(item.label, labels));
  action->setToolTip(item.toolTip.isEmpty() ? item.label : item.toolTip);
  action->setData(item.id);
  // Lines only inform: they are shown greyed, as disabled entries.
  action->setEnabled(item.kind != MenuKind::Line && item.enabled);
  action->setVisible(item.visible);
  if (isCheckable(item.kind)) action->setChecked(item.checked);
  // The window's key for the same action, beside the entry here and on the panel. It stays
  // the window's: Qt matches an entry's key only through a window that holds its menu (as a
  // menu bar does), and none holds this one, so the key neither fires twice nor acts outside
  // the window.
  action->setShortcut(QKeySequence(item.shortcut, QKeySequence::PortableText));
  action->setShortcutVisibleInContextMenu(true);
}

}  // namespace

MenuRenderer::MenuRenderer(kit::tray::TrayMenuModel& model, QObject* parent)
    : QObject(parent), model_(model), menu_(std::make_unique<QMenu>()) {
  menu_->setToolTipsVisible(true);
  build(menu_.get(), model_.menu());
  connect(&model_, &kit::tray::TrayMenuModel::menuChanged, this, &MenuRenderer::render);
}

MenuRenderer::~MenuRenderer() = default;

void MenuRenderer::setLabels(MenuLabels labels) {
  if (labels == labels_) return;
  labels_ = labels;
  update(menu_.get(), model_.menu());
}

void MenuRenderer::render(bool shapeChanged) {
  if (!shapeChanged) {
    update(menu_.get(), model_.menu());
    return;
  }
  // Submenus are children of their parent menu: they go with the entries that held them,
  // later, since the change may come while one of them is open. So do the groups of choices.
  const QList<QMenu*> submenus = menu_->findChildren<QMenu*>();
  const QList<QActionGroup*> groups = menu_->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly);
  menu_->clear();
  for (QMenu* submenu : submenus) submenu->deleteLater();
  for (QActionGroup* group : groups) group->deleteLater();
  build(menu_.get(), model_.menu());
}

void MenuRenderer::build(QMenu* into, const kit::tray::Menu& items) {
  QActionGroup* choices = nullptr;  // the run of choices being built
  for (const MenuItem& item : items) {
    QAction* action = nullptr;
    if (item.kind != MenuKind::Choice) choices = nullptr;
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
      case MenuKind::Choice:
        // One group per run of choices of one command: the desktop draws them as radio items.
        if (!choices || choices->property("command").toInt() != static_cast<int>(item.command.kind)) {
          choices = new QActionGroup(into);
          choices->setExclusive(true);
          choices->setProperty("command", static_cast<int>(item.command.kind));
        }
        action = into->addAction(QString());
        action->setCheckable(true);
        choices->addAction(action);
        break;
      case MenuKind::Switch:
        action = into->addAction(QString());
        action->setCheckable(true);
        break;
      case MenuKind::Action:
      case MenuKind::Line:
        action = into->addAction(QString());
        break;
    }
    apply(action, item, labels_);
    if (item.kind == MenuKind::Action || isCheckable(item.kind)) {
      // The id is read when chosen: an update in place may have given the entry another.
      connect(action, &QAction::triggered, this, [this, action] {
        const QString id = action->data().toString();
        const QPointer<MenuRenderer> self(this);
        model_.trigger(id);
        // Qt has already flipped a checkable entry; every entry shows the model's value
        // again, which a change of the model then moves on.
        if (self) self->update(self->menu_.get(), self->model_.menu());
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
    apply(actions[i], item, labels_);
    if (item.kind == MenuKind::Submenu && actions[i]->menu()) update(actions[i]->menu(), item.children);
  }
}

}  // namespace velmora::bar
