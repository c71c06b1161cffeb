/*
 * Sorts a GLib error into a failure kind by its domain first and its code second, since the same
 * number means different things in different domains. Codes not listed, and domains not known
 * here, give the caller's `otherwise`.
 */
#include "failure_kind.hpp"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <initializer_list>

namespace velmora_keyring {
namespace {

bool one_of(int code, std::initializer_list<int> codes) { return std::ranges::find(codes, code) != codes.end(); }

}  // namespace

// Named by their domains' texts: the library is opened at run time, so its quark functions
// are not linked in.
Failure::Kind failure_kind(std::string_view domain, int code, Failure::Kind otherwise) {
  using Kind = Failure::Kind;
  if (domain == "secret-error") return code == SECRET_ERROR_IS_LOCKED ? Kind::Locked : otherwise;
  if (domain == "g-dbus-error-quark") {
    // Relies on GLib numbering its spawn errors consecutively, so one range covers every way the
    // bus can fail to start the service.
    if (code >= G_DBUS_ERROR_SPAWN_EXEC_FAILED && code <= G_DBUS_ERROR_SPAWN_NO_MEMORY) return Kind::Unavailable;
    return one_of(code, {G_DBUS_ERROR_SERVICE_UNKNOWN, G_DBUS_ERROR_NAME_HAS_NO_OWNER, G_DBUS_ERROR_NO_REPLY,
                         G_DBUS_ERROR_NO_SERVER, G_DBUS_ERROR_TIMEOUT, G_DBUS_ERROR_TIMED_OUT,
                         G_DBUS_ERROR_DISCONNECTED})
               ? Kind::Unavailable
               : otherwise;
  }
  // These are failures of the connection itself, such as a missing or closed socket, rather than
  // answers from the service.
  if (domain == "g-io-error-quark") {
    return one_of(code, {G_IO_ERROR_NOT_FOUND, G_IO_ERROR_CONNECTION_REFUSED, G_IO_ERROR_CLOSED,
                         G_IO_ERROR_BROKEN_PIPE, G_IO_ERROR_NOT_CONNECTED, G_IO_ERROR_TIMED_OUT})
               ? Kind::Unavailable
               : otherwise;
  }
  return otherwise;
}

}  // namespace velmora_keyring
