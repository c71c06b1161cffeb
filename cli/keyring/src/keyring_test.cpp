/*
 * Runs store, lookup and erase against a real Secret Service, and checks separately how a missing
 * session bus is reported. The item tests share the user's keyring, so they put the process id in
 * their account names and erase what they stored.
 */
#include "velmora_keyring/keyring.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "support/secret_service.hpp"

namespace velmora_keyring {
namespace {

constexpr char kService[] = "app.velmora.test";

// A fresh account per test process, so runs never see each other's items.
std::string account(const char* name) { return std::string(name) + "@" + std::to_string(::getpid()); }

TEST(KeyringReal, StoresReplacesAndErasesOneItem) {
  VELMORA_NEED_SECRET_SERVICE();
  const std::string a = account("https://api.example");
  EXPECT_EQ(lookup(kService, a).value(), std::nullopt);
  ASSERT_TRUE(store(kService, a, "first"));
  // The same service and account again, so this must overwrite "first"; the two-byte "é" also
  // takes the value through lookup's UTF-8 check.
  ASSERT_TRUE(store(kService, a, "sécond"));
  EXPECT_EQ(lookup(kService, a).value(), "sécond");
  EXPECT_EQ(erase(kService, a).value(), true);
  // Nothing is left to remove, which is a successful result holding false rather than an error.
  EXPECT_EQ(erase(kService, a).value(), false);
  EXPECT_EQ(lookup(kService, a).value(), std::nullopt);
}

TEST(KeyringReal, ItemsAreAddressedByServiceAndAccountExactly) {
  VELMORA_NEED_SECRET_SERVICE();
  const std::string a = account("https://api.example");
  ASSERT_TRUE(store(kService, a, "cli"));
  ASSERT_TRUE(store("app.velmora.test2", a, "other service"));
  ASSERT_TRUE(store(kService, a + "#team", "workspace"));
  EXPECT_EQ(lookup(kService, a).value(), "cli");
  EXPECT_EQ(lookup("app.velmora.test2", a).value(), "other service");
  EXPECT_EQ(lookup(kService, a + "#team").value(), "workspace");
  // A trailing slash makes a different account: names are compared as they stand, with no URL
  // normalisation.
  EXPECT_EQ(lookup(kService, a + "/").value(), std::nullopt);
  // Cleans up, and also shows that the three were separate items, since each erase must still find
  // its own.
  for (const auto& [s, acc] : {std::pair<std::string, std::string>{kService, a}, {"app.velmora.test2", a}, {kService, a + "#team"}}) {
    EXPECT_TRUE(erase(s, acc).value());
  }
}

TEST(KeyringUnavailable, NoBusIsUnavailableNotMissing) {
  // With no session bus to talk to, every operation reports the keyring unavailable.
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (saved != nullptr) GTEST_SKIP() << "a session bus is present; the libsecret connection may already be cached";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", 1);
  // Fails inside connect(), before any item is looked up.
  auto result = lookup(kService, "a");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Must stop the test here, because error() may not be called on a result that holds a value.
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, Failure::Kind::Unavailable);
  EXPECT_FALSE(result.error().message.empty());
}

}  // namespace
}  // namespace velmora_keyring
