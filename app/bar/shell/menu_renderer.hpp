#pragma once

#include <QObject>

#include <memory>

#include "kit/tray/tray_menu.hpp"
#include "shell/menu_label.hpp"

class QMenu;
namespace velmora::kit::tray {
class TrayMenuModel;
}

namespace velmora::bar {

// The tray menu as one QMenu, for the tray icon and the window's menu button alike. A change
// that keeps the menu's shape updates the entries in place (an open menu stays open and
// keeps its highlight); a change of shape builds the entries anew. Choosing an entry asks
// the model to act on it.
class MenuRenderer : public QObject {
  Q_OBJECT

 public:
  explicit MenuRenderer(kit::tray::TrayMenuModel& model, QObject* parent = nullptr);
  ~MenuRenderer() override;

  QMenu* menu() const { return menu_.get(); }
  // Writes every entry's text for where the menu is drawn (our own widget at first).
  void setLabels(MenuLabels labels);

 private:
  void render(bool shapeChanged);
  void build(QMenu* into, const kit::tray::Menu& items);
  void update(QMenu* into, const kit::tray::Menu& items);

  kit::tray::TrayMenuModel& model_;
  std::unique_ptr<QMenu> menu_;
  MenuLabels labels_ = MenuLabels::Widget;
};

}  // namespace velmora::bar
