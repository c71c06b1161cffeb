#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

namespace velmora::bar {

// The older desktop tray of X11 (XEmbed: LXDE's panel, i3bar, stalonetray, trayer): whether
// one manages the screen now, and word when one starts. Asked of the X server directly:
// Qt's own answer is settled once per process and would keep a status notifier host that
// starts later from ever getting the icon. Outside X11 there is never one.
class XEmbedTray : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit XEmbedTray(QObject* parent = nullptr);
  ~XEmbedTray() override;

  // A tray owns the screen's system tray selection.
  bool present() const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  // A tray took the selection (its "MANAGER" announcement reached the root window).
  void appeared();

 private:
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t selection_ = 0;  // the atom _NET_SYSTEM_TRAY_S<screen>
  std::uint32_t manager_ = 0;    // the atom MANAGER
};

}  // namespace velmora::bar
