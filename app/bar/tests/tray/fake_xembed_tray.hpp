#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <cstdint>

struct xcb_connection_t;

// The desktop's side of an XEmbed tray, played on the X server the app draws on: it owns
// the screen's system tray selection, announces itself, and docks every icon that asks,
// reparenting it into its own window and showing it there.
namespace velmora::bar::testing {

class FakeXEmbedTray : public QObject {
  Q_OBJECT

 public:
  FakeXEmbedTray();
  ~FakeXEmbedTray() override;

  // Takes the selection and announces the tray; false without an X server or when another
  // tray holds the selection.
  bool start();

  // The icon windows docked so far.
  QList<std::uint32_t> docked() const { return docked_; }
  // The process that made a window (its _NET_WM_PID), or 0.
  qint64 processOf(std::uint32_t window) const;
  // Whether a window is shown (mapped, its parents too).
  bool viewable(std::uint32_t window) const;

 private:
  void pump();
  std::uint32_t atom(const char* name) const;

  xcb_connection_t* connection_ = nullptr;
  int screen_ = 0;
  std::uint32_t root_ = 0;
  std::uint32_t window_ = 0;
  std::uint32_t opcode_ = 0;
  QList<std::uint32_t> docked_;
  QTimer pump_;
};

}  // namespace velmora::bar::testing
