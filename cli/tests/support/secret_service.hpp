#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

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
