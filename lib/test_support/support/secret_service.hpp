#pragma once

#include <gtest/gtest.h>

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

// Locks every collection of the keyring. Only the keyring_locked test may do this (it sets
// VELMORA_KEYRING_MAY_LOCK): its keyring is thrown away, as nothing unlocks it without a prompt.
inline bool lock_keyring() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  if (service == nullptr) {
    g_clear_error(&error);
    return false;
  }
  GList* collections = secret_service_get_collections(service);
  const bool locked = secret_service_lock_sync(service, collections, nullptr, nullptr, &error) != FALSE;
  g_list_free_full(collections, g_object_unref);
  g_object_unref(service);
  g_clear_error(&error);
  return locked;
}

}  // namespace velmora::testing
