#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

#include "kit/tray/tray_menu.hpp"

// The tray menu for whoever draws it: rebuilt from a source of inputs at most once per
// turn of the event loop however many changes arrive, and the one place its entries act.
namespace velmora::kit::tray {

class TrayMenuModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(QString toolTip READ toolTip NOTIFY menuChanged)
  Q_PROPERTY(QVariantList items READ items NOTIFY menuChanged)
  Q_PROPERTY(QVariantList windowItems READ windowItems NOTIFY menuChanged)

 public:
  using Source = std::function<MenuInput()>;
  explicit TrayMenuModel(Source source, QObject* parent = nullptr);

  const Menu& menu() const { return menu_; }
  const sync::SyncPhase& phase() const { return phase_; }
  const QString& toolTip() const { return toolTip_; }
  // {id, kind, label, toolTip, enabled, checked, visible, shortcut, children} per entry, for QML.
  QVariantList items() const;
  // The same for the window's own menu: every entry but the one that opens the window.
  QVariantList windowItems() const;

  // Asks for a rebuild in the next turn of the event loop; more asks in this turn add nothing.
  Q_INVOKABLE void invalidate();
  // Rebuilds now (the first build, a menu about to open, tests).
  Q_INVOKABLE void rebuild();
  // Acts as choosing the entry would: false for an unknown, disabled or inert entry.
  Q_INVOKABLE bool trigger(const QString& id);

 signals:
  // `shapeChanged`: entries came, went or moved; otherwise only texts and marks changed.
  void menuChanged(bool shapeChanged);
  void commandChosen(const velmora::kit::tray::MenuCommand& command);

 private:
  Source source_;
  Menu menu_;
  sync::SyncPhase phase_;
  QString toolTip_ = trayToolTip({});
  bool pending_ = false;
};

}  // namespace velmora::kit::tray
