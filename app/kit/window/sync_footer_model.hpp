#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include "kit/window/sync_footer.hpp"

namespace velmora::kit::sync {
class SyncControl;
}

// The sync footer's look for QML, worked out again whenever the sync controller announces a change.
namespace velmora::kit::window {

class SyncFooterModel : public QObject {
  Q_OBJECT
  Q_MOC_INCLUDE("kit/sync_seam/sync_control.hpp")
  QML_ELEMENT
  Q_PROPERTY(velmora::kit::sync::SyncControl* bar READ bar WRITE setBar NOTIFY barChanged)
  Q_PROPERTY(Dot dot READ dot NOTIFY lookChanged)
  Q_PROPERTY(QString status READ status NOTIFY lookChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY lookChanged)
  Q_PROPERTY(QString error READ error NOTIFY lookChanged)
  Q_PROPERTY(QString hint READ hint NOTIFY lookChanged)
  Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY lookChanged)
  Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY lookChanged)

 public:
  enum class Dot { Accent = int(SyncFooterLook::Dot::Accent), Warn, Danger };
  Q_ENUM(Dot)

  explicit SyncFooterModel(QObject* parent = nullptr);

  sync::SyncControl* bar() const { return bar_.data(); }
  void setBar(sync::SyncControl* bar);

  const SyncFooterLook& look() const { return look_; }
  Dot dot() const { return static_cast<Dot>(look_.dot); }
  QString status() const { return look_.status; }
  bool failed() const { return look_.error.has_value(); }
  QString error() const { return look_.error.value_or(QString()); }
  QString hint() const { return look_.hint.value_or(QString()); }
  QString buttonLabel() const { return look_.buttonLabel; }
  bool buttonEnabled() const { return look_.buttonEnabled; }

  // A full sync, as the footer's button asks.
  Q_INVOKABLE void syncNow();
  // Works the look out again (the time since the last sync moves on).
  Q_INVOKABLE void refresh();

 signals:
  void barChanged();
  void lookChanged();

 private:
  QPointer<sync::SyncControl> bar_;
  QMetaObject::Connection stateConnection_;
  QMetaObject::Connection settingsConnection_;
  SyncFooterLook look_;
};

}  // namespace velmora::kit::window
