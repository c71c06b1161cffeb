#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <map>
#include <string>

#include <libsecret/secret.h>

#include <velmora_keyring/keyring.hpp>

// Keyring tests need a reachable Secret Service. They skip without one, except under
// tests/with_keyring.sh, which provides one and sets VELMORA_REQUIRE_KEYRING.
#define VELMORA_NEED_SECRET_SERVICE()                                                           \
  do {                                                                                          \
    if (auto reachable = velmora_keyring::probe(); !reachable) {                                \
      if (std::getenv("VELMORA_REQUIRE_KEYRING") != nullptr) {                                  \
        FAIL() << "no Secret Service: " << reachable.error().message;                           \
      }                                                                                         \
      GTEST_SKIP() << "no Secret Service is reachable (" << reachable.error().message           \
                   << "); the keyring_real test runs these under dbus-run-session";             \
    }                                                                                           \
  } while (false)

namespace velmora::testing {

// The child reaches the same session bus and keyring as this test.
inline std::map<std::string, std::string> bus_env() {
  std::map<std::string, std::string> env;
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "GNOME_KEYRING_CONTROL"}) {
    if (const char* value = std::getenv(name)) env[name] = value;
  }
  return env;
}

// Whether the login keyring of the running daemon answers as `locked`. The shared service
// is dropped first, so that the question reaches whichever daemon owns the bus name now.
inline bool login_keyring_is(bool locked) {
  secret_service_disconnect();
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  if (service == nullptr) {
    g_clear_error(&error);
    return false;
  }
  bool found = false;
  GList* collections = secret_service_get_collections(service);
  for (GList* each = collections; each != nullptr; each = each->next) {
    auto* collection = static_cast<SecretCollection*>(each->data);
    const std::string path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection));
    if (path.ends_with("/login")) found = (secret_collection_get_locked(collection) != FALSE) == locked;
  }
  g_list_free_full(collections, g_object_unref);
  g_object_unref(service);
  secret_service_disconnect();
  return found;
}

// Starts the keyring daemon afresh over the same keyring files, as a new login finds them:
// unlocked with the password with_keyring.sh set, or locked, which nothing here can undo
// without another restart (an unlock prompt has no display to show on). Only a keyring read
// locked from disk hides what a locked login keyring hides in a session: locking it in the
// running daemon keeps every item's schema known.
inline bool restart_keyring(bool unlocked) {
  const char* command =
      unlocked ? "printf '%s' \"$VELMORA_TEST_KEYRING_PASSWORD\" | "
                 "gnome-keyring-daemon --replace --unlock --components=secrets >/dev/null 2>&1"
               : "gnome-keyring-daemon --replace --components=secrets </dev/null >/dev/null 2>&1";
  if (std::system(command) != 0) return false;
  // The new daemon takes the bus name over a moment after it has started.
  for (int tries = 0; tries < 300; ++tries) {
    if (login_keyring_is(!unlocked)) return true;
    g_usleep(100'000);
  }
  return false;
}

// Locks the keyring as a login without its password leaves it. Only the keyring_locked tests
// may do this (they set VELMORA_KEYRING_MAY_LOCK): their keyrings are their own.
inline bool lock_keyring() { return login_keyring_is(true) || restart_keyring(false); }
// The keyring unlocked again, for a test that stores before it locks.
inline bool unlock_keyring() { return login_keyring_is(false) || restart_keyring(true); }

// The process that owns the Secret Service's name on the session bus; 0 when none does.
inline pid_t keyring_daemon() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return 0;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixProcessID",
      g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      &error);
  g_object_unref(bus);
  if (reply == nullptr) {
    g_clear_error(&error);
    return 0;
  }
  guint32 pid = 0;
  g_variant_get(reply, "(u)", &pid);
  g_variant_unref(reply);
  return static_cast<pid_t>(pid);
}

// The keyring daemon held still (SIGSTOP) while this lives, as a hung daemon is: every call
// to it waits for an answer that does not come. Only tests whose keyring is their own may
// do this (the keyring_stalled tests set VELMORA_KEYRING_MAY_STOP); with_keyring.sh lets a
// daemon go on that a test left stopped.
class StalledKeyring {
 public:
  StalledKeyring() : pid_(keyring_daemon()) {
    if (pid_ > 0 && ::kill(pid_, SIGSTOP) != 0) pid_ = 0;
  }
  ~StalledKeyring() { resume(); }
  StalledKeyring(const StalledKeyring&) = delete;
  StalledKeyring& operator=(const StalledKeyring&) = delete;

  bool stalled() const { return pid_ > 0; }
  // Lets the daemon go on before this goes.
  void resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
    pid_ = 0;
  }

 private:
  pid_t pid_;
};

// Skips a test that would stop the keyring daemon unless its keyring is its own.
#define VELMORA_NEED_KEYRING_TO_STALL()                                                         \
  do {                                                                                          \
    VELMORA_NEED_SECRET_SERVICE();                                                              \
    if (std::getenv("VELMORA_KEYRING_MAY_STOP") == nullptr) {                                   \
      GTEST_SKIP() << "only the keyring_stalled tests may stop the keyring daemon";             \
    }                                                                                           \
  } while (false)

}  // namespace velmora::testing
