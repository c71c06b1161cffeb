#include "shell/xembed_tray.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace velmora::bar {
namespace {

std::uint32_t atomNamed(xcb_connection_t* connection, const std::string& name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const std::uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The screen Qt drew on: the one DISPLAY names, as xcb_connect read it.
int screenNumber() {
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) return 0;
  std::free(host);
  return screen;
}

}  // namespace

XEmbedTray::XEmbedTray(QObject* parent) : QObject(parent) {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  connection_ = x11->connection();
  selection_ = atomNamed(connection_, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber()));
  manager_ = atomNamed(connection_, "MANAGER");
  // Qt's connection already listens to the root window for this announcement.
  QCoreApplication::instance()->installNativeEventFilter(this);
}

XEmbedTray::~XEmbedTray() {
  if (connection_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XEmbedTray::present() const {
  if (!connection_ || selection_ == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
  if (!reply) return false;
  const bool owned = reply->owner != XCB_WINDOW_NONE;
  std::free(reply);
  return owned;
}

bool XEmbedTray::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  // MANAGER: data[0] the time, data[1] the selection taken, data[2] its owner.
  if (client->type == manager_ && client->format == 32 && client->data.data32[1] == selection_) emit appeared();
  return false;  // Qt's own tray icons follow the same message
}

}  // namespace velmora::bar
