// What the tray says of the sign-in from the start, before any sync, and after the keyring opens.
#include <QFile>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/workspace_token.hpp"
#include "kit/sync_control/testing/bar_fixture.hpp"
#include "kit/tray/tray_menu.hpp"

namespace velmora::kit::testing {
namespace {

using Kind = accounts::KeychainError::Kind;

const QString kLockedApp =
    QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try again.");
const QString kLockedProgram =
    QStringLiteral("Your keyring is locked, so Velmora could not read the CLI's sign-in. Unlock it, then try again.");
const QString kTooLong =
    QStringLiteral("Your saved sign-in is longer than 16 KiB, too long for Velmora to use. Sign in again.");

class BarSignInState : public BarFixture {
 protected:
  // The app's keyring account of the server alone (a sign-in not yet labelled), and the program's.
  QString unlabelled() const { return accounts::KeychainTokenStore::account(QUrl(QString::fromUtf8(VELMORA_CLI_DEFAULT_API_URL))); }
  QString program() const { return QStringLiteral("app.velmora.cli ") + unlabelled(); }
  void keep(const QString& account, Kind kind) {
    stores.failingReads.insert(account);
    stores.readFailureKinds[account] = kind;
  }
  // The model made, with its reading of the sign-ins done.
  sync_control::BarModel& start() {
    sync_control::BarModel& m = make();
    QCoro::waitFor(m.readSignInTask());
    return m;
  }
  tray::MenuInput menuInput() const {
    tray::MenuInput input;
    model->fillMenu(input, now);
    return input;
  }
};

// Before any sync, the tooltip and the menu say whether a sync would go as someone, and when
// not, why: nothing on record, or a sign-in the keyring keeps, or one too long to use.
TEST_F(BarSignInState, TheTraySaysTheSignInFromTheStart) {
  enum class Item { None, Token, TooLong, Locked, Unavailable };
  const struct {
    const char* name;
    bool defaultWorkspace;  // a default workspace signed in
    Item app;               // the app's sign-in not yet labelled
    Item program;           // the program's own, still to take over
    QString toolTip;
    bool offersSignIn;
  } cases[] = {
      {"nothing on record", false, Item::None, Item::None, "Velmora — not signed in\nNot signed in\nNot synced yet", true},
      {"a default workspace signed in", true, Item::None, Item::None, "Velmora — ready\nNot synced yet", false},
      {"the program's sign-in, to take over", false, Item::None, Item::Token, "Velmora — ready\nNot synced yet", false},
      {"the app's sign-in, locked", false, Item::Locked, Item::None,
       "Velmora — keyring locked\n" + kLockedApp + "\nNot synced yet", false},
      {"the program's sign-in, locked", false, Item::None, Item::Locked,
       "Velmora — keyring locked\n" + kLockedProgram + "\nNot synced yet", false},
      // Nothing on record says a sign-in was ever saved: signing in is what there is to do.
      {"no keyring service", false, Item::Unavailable, Item::Unavailable,
       "Velmora — not signed in\nNot signed in\nNot synced yet", true},
      {"the app's sign-in, too long", false, Item::TooLong, Item::None,
       "Velmora — sign-in too long\n" + kTooLong + "\nNot synced yet", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stores = MemoryStores();
    QFile::remove(settingsPath());
    if (c.defaultWorkspace) {
      signInWorkspace("acme", "Acme", "tok");
      QCoro::waitFor(keyring->withDirectory(QUrl(unlabelled()), [](accounts::WorkspaceDirectory& d) {
        d.setDefaultId(QStringLiteral("acme"));
      }));
    }
    for (const auto& [account, item] : {std::pair{unlabelled(), c.app}, std::pair{program(), c.program}}) {
      if (item == Item::Token) stores.tokens[account] = QStringLiteral("token");
      if (item == Item::TooLong) stores.tokens[account] = QString(accounts::longestToken + 1, u't');
      if (item == Item::Locked) keep(account, Kind::Locked);
      if (item == Item::Unavailable) keep(account, Kind::Unavailable);
    }
    start();
    const tray::MenuInput input = menuInput();
    EXPECT_EQ(tray::trayToolTip(input), c.toolTip);
    const tray::Menu menu = tray::buildMenu(input);
    EXPECT_EQ(tray::findItem(menu, QStringLiteral("sign-in")) != nullptr, c.offersSignIn);
    EXPECT_TRUE(velmora.calls("sync").isEmpty());
    model.reset();
  }
}

// A sync on the first start with the keyring locked does not run as if nobody were signed in
// and never names the internal "default"; once the keyring opens, its error goes.
TEST_F(BarSignInState, ASyncStoppedByTheLockSaysSoUntilTheKeyringOpens) {
  stores.tokens[program()] = "cli-token";
  keep(program(), Kind::Locked);
  velmora.answer("sync", {syncReportLine(0)});
  sync_control::BarModel& m = start();
  m.syncNow();
  ASSERT_TRUE(waitForSync());
  EXPECT_EQ(m.errorMessage(), kLockedProgram);
  EXPECT_FALSE(m.needsSignIn());
  EXPECT_TRUE(velmora.calls("sync").isEmpty());
  EXPECT_EQ(tray::trayToolTip(menuInput()), "Velmora — keyring locked\n" + kLockedProgram + "\nNot synced yet");

  stores.failingReads.clear();
  QSignalSpy signIn(&m, &sync_control::BarModel::signInChanged);
  QSignalSpy mayHaveChanged(&events, &events::AppEvents::keyringMayHaveChanged);
  emit events.workspacesChanged();  // as the account model says once it read the sign-ins again
  ASSERT_TRUE(waitFor(signIn));
  EXPECT_EQ(m.phaseKind(), sync::SyncPhase::Kind::Idle);
  EXPECT_EQ(m.errorMessage(), QString());
  EXPECT_EQ(m.signInBlock(), std::nullopt);
  EXPECT_EQ(tray::trayToolTip(menuInput()), "Velmora — ready\nNot synced yet");
  EXPECT_EQ(mayHaveChanged.count(), 1);  // whoever else waits on the keyring is told
}

}  // namespace
}  // namespace velmora::kit::testing
