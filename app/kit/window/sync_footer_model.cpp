/*
 * Keeps a stored look in step with the bound sync controller: setBar moves the signal connections,
 * and refresh works the look out from the controller, or from a default state when there is none.
 */
#include "kit/window/sync_footer_model.hpp"

#include "kit/sync_seam/sync_control.hpp"

namespace velmora::kit::window {

SyncFooterModel::SyncFooterModel(QObject* parent) : QObject(parent) { refresh(); }

void SyncFooterModel::setBar(sync::SyncControl* bar) {
  if (bar == bar_) return;
  // Without this the old controller would go on refreshing the footer. On the first binding both
  // connections are empty and this does nothing.
  disconnect(stateConnection_);
  disconnect(settingsConnection_);
  bar_ = bar;
  if (bar) {
    stateConnection_ = connect(bar, &sync::SyncControl::syncStateChanged, this, &SyncFooterModel::refresh);
    settingsConnection_ = connect(bar, &sync::SyncControl::settingsChanged, this, &SyncFooterModel::refresh);
  }
  emit barChanged();
  refresh();
}

void SyncFooterModel::refresh() {
  const SyncFooterLook look =
      bar_ ? syncFooterLook(bar_->state(), bar_->paused(), QDateTime::currentDateTime())
           : syncFooterLook(sync::SyncState{}, false, QDateTime::currentDateTime());
  look_ = look;
  emit lookChanged();
}

void SyncFooterModel::syncNow() {
  // Goes by the look of the last refresh, so a press during a running sync is dropped.
  if (bar_ && look_.buttonEnabled) bar_->syncNow({}, true);
}

}  // namespace velmora::kit::window
