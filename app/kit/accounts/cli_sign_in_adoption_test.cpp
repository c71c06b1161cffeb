/*
 * Runs adoption of the command-line program's sign-in against in-memory token stores and a canned
 * identity answer, then checks what it left behind. Each test lets `adopt` finish on the worker,
 * then opens the same settings file on its own thread to read the directory. Settings and tokens
 * are looked at separately, so a half-finished adoption would show up as a mismatch between them.
 */
#include "kit/accounts/cli_sign_in_adoption.hpp"

#include <QSettings>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::accounts {
namespace {

using CLISignInAdoption::Adoption;

const SavedWorkspace kAcme{QStringLiteral("acme"), QStringLiteral("Acme")};

QCoro::Task<api::Result<std::optional<SavedWorkspace>>> reply(api::Result<std::optional<SavedWorkspace>> answer) {
  co_return answer;
}

// The captures stay out of the coroutine: the frame holds its own copy of the answer.
CLISignInAdoption::WhoAmI answering(api::Result<std::optional<SavedWorkspace>> answer) {
  return [answer](const QString&) { return reply(answer); };
}

// The worker is declared last because it is built from `path` and `stores`. It is therefore
// destroyed first, and its thread is joined while the stores and the folder still exist.
class AdoptionTest : public ::testing::Test {
 protected:
  CLISignInAdoption::AdoptionResult adopt(CLISignInAdoption::WhoAmI whoAmI, bool activate = true) {
    // waitFor keeps this thread's event loop turning until the task ends, so the directory is only
    // inspected once the adoption is over.
    return QCoro::waitFor(
        CLISignInAdoption::adopt(worker, kServer, QStringLiteral("tok"), activate, std::move(whoAmI)));
  }
  // The same settings file, read or changed here through a settings object of this thread's own.
  template <class Use>
  auto here(Use use) {
    // A fresh settings object for each call: it is destroyed on return, which writes its changes
    // out, so a later job that opens the file on the worker finds them.
    QSettings settings(path, QSettings::IniFormat);
    WorkspaceDirectory directory(kServer, settings, stores.factory());
    return use(directory);
  }

  const QUrl kServer{QStringLiteral("https://api.test")};
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("settings.conf"));
  testing::MemoryStores stores;
  KeyringWorker worker{path, stores.keyring()};
};

TEST_F(AdoptionTest, AFailedIdentityStoresNothing) {
  const auto result = adopt(answering(std::unexpected(api::Failure(api::Cancelled{}))));
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<api::Failure>(result.error()));
  EXPECT_TRUE(stores.tokens.empty());
  EXPECT_EQ(here([](auto& d) { return d.defaultId(); }), std::nullopt);
}

TEST_F(AdoptionTest, NoIdentityGivesNothing) {
  const auto result = adopt(answering(std::optional<SavedWorkspace>()));
  ASSERT_TRUE(result);
  // The result holds a value and that value is an empty optional: a token without a workspace is
  // no failure, just nothing to adopt.
  EXPECT_EQ(*result, std::nullopt);
  EXPECT_TRUE(stores.tokens.empty());
}

TEST_F(AdoptionTest, BecomesTheDefaultUnlessTheUserChoseOne) {
  // An existing default stays only if it is set and was chosen. "old" with `chosen` true is kept,
  // "old" with `chosen` false gives way, and `chosen` true without any default still lets acme in.
  const struct {
    std::optional<QString> defaultId;
    bool chosen;
    bool becameDefault;
  } cases[] = {{std::nullopt, false, true}, {QStringLiteral("old"), false, true}, {QStringLiteral("old"), true, false},
               {std::nullopt, true, true}};
  for (const auto& c : cases) {
    // The cases share one settings file and the case before may have left acme as the default, so
    // both values are set anew each time.
    here([&](auto& d) {
      d.setDefaultId(c.defaultId);
      d.setDefaultWasChosen(c.chosen);
    });
    const auto result = adopt(answering(std::optional<SavedWorkspace>(kAcme)));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (Adoption{kAcme, c.becameDefault}));
    EXPECT_EQ(here([](auto& d) { return d.defaultId(); }),
              c.becameDefault ? std::optional<QString>(kAcme.id) : c.defaultId);
    EXPECT_EQ(here([](auto& d) { return d.activeId(); }), kAcme.id);
    EXPECT_EQ(stores.tokens.at(QStringLiteral("https://api.test#acme")), QStringLiteral("tok"));
  }
}

// Taken over by itself (after the menu's sign-in, or at a start), the sign-in moves no window
// away from the sign-in it shows; an app with none shows the new one.
TEST_F(AdoptionTest, UnaskedItBecomesActiveOnlyInAnAppSignedOutAltogether) {
  enum class Active { None, WithToken, Locked };
  const struct {
    const char* name;
    Active active;
    std::optional<QString> activeAfter;
  } cases[] = {{"signed out", Active::None, kAcme.id},
               {"signed in elsewhere", Active::WithToken, QStringLiteral("old")},
               {"a sign-in the keyring keeps from us", Active::Locked, QStringLiteral("old")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MemoryStores fresh;
    // Empty stores and no active id for each case, so that no token or failing read carries over
    // from the one before.
    stores = fresh;
    here([](auto& d) { d.setActiveId(std::nullopt); });
    if (c.active != Active::None) {
      here([](auto& d) { ASSERT_TRUE(d.save(QStringLiteral("t-old"), {QStringLiteral("old"), QStringLiteral("Old")}, true)); });
      // The save has to succeed before reads start failing: the settings then still name "old" as
      // active while its token cannot be read. That must not count as signed out, so "old" stays
      // active.
      if (c.active == Active::Locked) {
        stores.failingReads.insert(QStringLiteral("https://api.test#old"));
        stores.readFailureKinds[QStringLiteral("https://api.test#old")] = KeychainError::Kind::Locked;
      }
    }
    ASSERT_TRUE(adopt(answering(std::optional<SavedWorkspace>(kAcme)), false));
    EXPECT_EQ(here([](auto& d) { return d.activeId(); }), c.activeAfter);
  }
}

TEST_F(AdoptionTest, AFailedSaveIsTheFailure) {
  // Only the write of acme's token fails; the identity is confirmed. The default must still be
  // unset afterwards.
  stores.failingWrites.insert(QStringLiteral("https://api.test#acme"));
  const auto result = adopt(answering(std::optional<SavedWorkspace>(kAcme)), false);
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<KeychainError>(result.error()));
  EXPECT_EQ(here([](auto& d) { return d.defaultId(); }), std::nullopt);
}

}  // namespace
}  // namespace velmora::kit::accounts
