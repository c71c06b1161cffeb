// What the window shows of one server's sign-ins on the first-start road: nothing of the app's
// labelled yet, perhaps a sign-in saved before its workspace was known, perhaps the program's own.
#include "kit/accounts/workspace_snapshot.hpp"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/accounts/workspace_token.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::accounts {
namespace {

using Kind = KeychainError::Kind;

const QUrl kFirstStartServer(QStringLiteral("https://api.test/"));
const QString kFirstStartUnlabelled = QStringLiteral("https://api.test");
const QString kFirstStartProgram = QStringLiteral("app.velmora.cli https://api.test");

TEST(WorkspaceSnapshotFirstStart, ALockedKeyringIsNeverNoSignInAndATooLongTokenNoSignInAtAll) {
  enum class Item { None, Token, TooLong, Locked, Unavailable };
  const struct {
    const char* name;
    Item unlabelled;
    Item program;
    bool settled;  // the program's sign-in was taken over or found missing before
    std::optional<SignInBlock> block;
    bool signedIn;
    bool programWaiting;
  } cases[] = {
      {"nothing anywhere", Item::None, Item::None, false, std::nullopt, false, false},
      {"the app's sign-in", Item::Token, Item::None, false, std::nullopt, true, false},
      {"the app's sign-in locked", Item::Locked, Item::None, false, SignInBlock::of({Kind::Locked, {}}), false, false},
      {"the app's sign-in too long", Item::TooLong, Item::Token, false, SignInBlock::tooLong(), false, false},
      {"the program's sign-in", Item::None, Item::Token, false, std::nullopt, false, true},
      {"the program's sign-in locked", Item::None, Item::Locked, false, SignInBlock::of({Kind::Locked, {}}, true), false,
       false},
      {"the program's sign-in too long", Item::None, Item::TooLong, false, SignInBlock::tooLong(true), false, false},
      // Settled: the program's item is none of the app's business.
      {"the program's sign-in locked, settled", Item::None, Item::Locked, true, std::nullopt, false, false},
      {"the program's sign-in, settled", Item::None, Item::Token, true, std::nullopt, false, false},
      // No keyring service and nothing on record: nothing says a sign-in was ever saved.
      {"no keyring service", Item::Unavailable, Item::Unavailable, false, std::nullopt, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    testing::MemoryStores stores;
    const auto keyring = stores.keyring();
    WorkspaceDirectory directory(kFirstStartServer, settings, stores.factory(), [keyring](const QString& account) {
      return keyring(QString::fromLatin1(KeychainTokenStore::cliService), account);
    });
    for (const auto& [account, item] : {std::pair{kFirstStartUnlabelled, c.unlabelled}, std::pair{kFirstStartProgram, c.program}}) {
      if (item == Item::Token) stores.tokens[account] = QStringLiteral("token");
      if (item == Item::TooLong) stores.tokens[account] = QString(longestToken + 1, u't');
      if (item == Item::Locked || item == Item::Unavailable) {
        stores.failingReads.insert(account);
        stores.readFailureKinds[account] = item == Item::Locked ? Kind::Locked : Kind::Unavailable;
      }
    }
    directory.setCliSignInChecked(c.settled);

    const WorkspaceSnapshot shown = WorkspaceSnapshot::of(directory);
    EXPECT_EQ(shown.block, c.block);
    EXPECT_EQ(shown.token.has_value(), c.signedIn);
    EXPECT_EQ(shown.cliSignInWaiting, c.programWaiting);
    EXPECT_EQ(shown.activeId, std::nullopt);
  }
}

}  // namespace
}  // namespace velmora::kit::accounts
