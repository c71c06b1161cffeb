/*
 * Plays an old-style X11 system tray, so that icons can dock without a real panel. `start` takes
 * the tray selection for the screen with a window of its own and announces it; from then on a
 * timer polls the X connection and moves each icon that asks to dock into that window. The class
 * holds its own xcb connection, apart from Qt's, and the queries about a docked window go over it
 * and wait for the reply.
 */
#include "fake_xembed_tray.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace velmora::bar::testing {
namespace {

constexpr std::uint32_t kRequestDock = 0;  // SYSTEM_TRAY_REQUEST_DOCK

}  // namespace

FakeXEmbedTray::FakeXEmbedTray() {
  connection_ = xcb_connect(nullptr, &screen_);
  // xcb_connect never returns null, even on failure, and a failed connection still has to be
  // disconnected to free it. Null then stands for "no display" in `start` and the destructor.
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
  }
  // Qt's event loop does not watch this connection, so its events are polled for every 20 ms, once
  // `start` has set the timer going.
  pump_.setInterval(20);
  connect(&pump_, &QTimer::timeout, this, &FakeXEmbedTray::pump);
}

FakeXEmbedTray::~FakeXEmbedTray() {
  if (connection_) xcb_disconnect(connection_);  // the selection goes with the window
}

// Makes the atom if the server does not have it yet (the 0), and waits for the answer. The reply
// is the caller's to free.
std::uint32_t FakeXEmbedTray::atom(const char* name) const {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const std::uint32_t value = reply->atom;
  std::free(reply);
  return value;
}

bool FakeXEmbedTray::start() {
  if (!connection_) return false;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // The server lists its screens in order and has no lookup by number, so the iterator is stepped
  // to the one the connection chose.
  for (int i = 0; i < screen_ && screens.rem; ++i) xcb_screen_next(&screens);
  const xcb_screen_t* screen = screens.data;
  root_ = screen->root;
  const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screen_);
  const std::uint32_t selection = atom(selectionName.c_str());
  opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");

  // Setting the owner would take the selection from a running tray without an error, so it is
  // first checked that nobody holds it.
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr);
  const bool taken = owner && owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  if (taken) return false;

  // The tray's own window: a strip on the screen the icons are shown in.
  window_ = xcb_generate_id(connection_);
  // The values must stand in the order of their mask bits: the background before the event mask.
  const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 240, 32, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  xcb_map_window(connection_, window_);
  xcb_set_selection_owner(connection_, window_, selection, XCB_CURRENT_TIME);

  // "MANAGER": data[0] time, data[1] the selection, data[2] its owner; to every client of the root.
  xcb_client_message_event_t manager{};
  manager.response_type = XCB_CLIENT_MESSAGE;
  manager.format = 32;
  manager.window = root_;
  manager.type = atom("MANAGER");
  manager.data.data32[0] = XCB_CURRENT_TIME;
  manager.data.data32[1] = selection;
  manager.data.data32[2] = window_;
  // Sent only once the window owns the selection, since clients answer by asking who the owner is.
  xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
  // xcb buffers its requests; without the flush the announcement could wait unsent.
  xcb_flush(connection_);
  pump_.start();
  return true;
}

void FakeXEmbedTray::pump() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    // The top bit marks an event sent by another client, as dock requests are, so it is masked off
    // before comparing.
    if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
      // An opcode message: data[1] the opcode, data[2] the icon's window for a dock request.
      if (message->type == opcode_ && message->data.data32[1] == kRequestDock) {
        const std::uint32_t icon = message->data.data32[2];
        // A repeated request must not move the icon to a new place. Icons sit 32 pixels apart: the
        // third, with two docked, goes to x = 64.
        if (!docked_.contains(icon)) {
          xcb_reparent_window(connection_, icon, window_, static_cast<std::int16_t>(docked_.size() * 32), 0);
          xcb_map_window(connection_, icon);
          xcb_flush(connection_);
          docked_.append(icon);
        }
      }
    }
    std::free(event);
  }
}

// Gives 0 when the window has no such property or it is not a single 32-bit value.
qint64 FakeXEmbedTray::processOf(std::uint32_t window) const {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
  qint64 pid = 0;
  if (reply && xcb_get_property_value_length(reply) == 4)
    pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
  std::free(reply);
  return pid;
}

// Viewable means that the window and all its ancestors are mapped, so an icon counts only while
// the tray's strip is mapped too.
bool FakeXEmbedTray::viewable(std::uint32_t window) const {
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
  const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(reply);
  return shown;
}

}  // namespace velmora::bar::testing
