#include "velmora_keyring/keyring.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "support/secret_service.hpp"

#include "failure_kind.hpp"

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
  ASSERT_TRUE(store(kService, a, "sécond"));
  EXPECT_EQ(lookup(kService, a).value(), "sécond");
  EXPECT_EQ(erase(kService, a).value(), true);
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
  EXPECT_EQ(lookup(kService, a + "/").value(), std::nullopt);
  for (const auto& [s, acc] : {std::pair<std::string, std::string>{kService, a}, {"app.velmora.test2", a}, {kService, a + "#team"}}) {
    EXPECT_TRUE(erase(s, acc).value());
  }
}

// Each way the Secret Service can be out of reach reads as unavailable, a locked item as
// locked, and the rest as the operation's own failure: the app has words for each.
TEST(KeyringFailureKind, TellsNoServiceAndLockedFromAFailure) {
  using Kind = Failure::Kind;
  const struct {
    const char* domain;
    int code;
    Kind kind;
  } cases[] = {
      {"secret-error", SECRET_ERROR_IS_LOCKED, Kind::Locked},
      {"secret-error", SECRET_ERROR_PROTOCOL, Kind::Failed},
      {"secret-error", SECRET_ERROR_NO_SUCH_OBJECT, Kind::Failed},
      {"g-dbus-error-quark", G_DBUS_ERROR_SERVICE_UNKNOWN, Kind::Unavailable},
      {"g-dbus-error-quark", G_DBUS_ERROR_NAME_HAS_NO_OWNER, Kind::Unavailable},
      {"g-dbus-error-quark", G_DBUS_ERROR_NO_REPLY, Kind::Unavailable},
      {"g-dbus-error-quark", G_DBUS_ERROR_DISCONNECTED, Kind::Unavailable},
      {"g-dbus-error-quark", G_DBUS_ERROR_SPAWN_CHILD_EXITED, Kind::Unavailable},
      {"g-dbus-error-quark", G_DBUS_ERROR_SPAWN_EXEC_FAILED, Kind::Unavailable},
      {"g-dbus-error-quark", G_DBUS_ERROR_ACCESS_DENIED, Kind::Failed},
      {"g-dbus-error-quark", G_DBUS_ERROR_UNKNOWN_OBJECT, Kind::Failed},
      {"g-io-error-quark", G_IO_ERROR_NOT_FOUND, Kind::Unavailable},
      {"g-io-error-quark", G_IO_ERROR_CONNECTION_REFUSED, Kind::Unavailable},
      {"g-io-error-quark", G_IO_ERROR_CANCELLED, Kind::Failed},
      {"g-io-error-quark", G_IO_ERROR_DBUS_ERROR, Kind::Failed},
      {"some-other-quark", G_DBUS_ERROR_SERVICE_UNKNOWN, Kind::Failed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_kind(c.domain, c.code, Kind::Failed), c.kind) << c.domain << " " << c.code;
  }
  // Where nothing tells, the caller's own reading stands (a connection that failed at all).
  EXPECT_EQ(failure_kind("some-other-quark", 1, Kind::Unavailable), Kind::Unavailable);
  EXPECT_EQ(failure_kind("secret-error", SECRET_ERROR_IS_LOCKED, Kind::Unavailable), Kind::Locked);
}

// A daemon that never answers (held still, as a hung one is): a call ends as soon as its
// caller stops it, or when its limit passes, as a failure that says which, never as "no
// item"; once the daemon goes on, the keyring answers as before.
TEST(KeyringStalled, ACallWithoutAnswerEndsWhenStoppedOrOutOfTime) {
  VELMORA_NEED_KEYRING_TO_STALL();
  using namespace std::chrono_literals;
  const std::string a = account("https://stalled.example");
  ASSERT_TRUE(store(kService, a, "kept"));
  {
    velmora::testing::StalledKeyring stalled;
    ASSERT_TRUE(stalled.stalled());
    int asked = 0;
    auto started = std::chrono::steady_clock::now();
    // Stopped on the fifth question: by then the call has waited a while for its answer.
    auto stopped = lookup(kService, a, Bounds{.stop = [&asked] { return ++asked == 5; }});
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, Failure::Kind::Stopped);
    EXPECT_EQ(asked, 5);
    EXPECT_LT(took, 10s);  // the daemon's own time-out is 25 s

    started = std::chrono::steady_clock::now();
    auto late = lookup(kService, a, Bounds{.limit = 300ms});
    took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().kind, Failure::Kind::Unavailable);
    EXPECT_EQ(late.error().message, "the keyring did not answer in time");
    EXPECT_LT(took, 10s);

    // A caller already stopping does not wait at all.
    auto refused = erase(kService, a, Bounds{.stop = [] { return true; }});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, Failure::Kind::Stopped);
  }
  EXPECT_EQ(lookup(kService, a).value(), "kept");
  EXPECT_EQ(erase(kService, a).value(), true);
}

TEST(KeyringUnavailable, NoBusIsUnavailableNotMissing) {
  // With no session bus to talk to, every operation reports the keyring unavailable.
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (saved != nullptr) GTEST_SKIP() << "a session bus is present; the libsecret connection may already be cached";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", 1);
  auto result = lookup(kService, "a");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, Failure::Kind::Unavailable);
  EXPECT_FALSE(result.error().message.empty());
}

}  // namespace
}  // namespace velmora_keyring
