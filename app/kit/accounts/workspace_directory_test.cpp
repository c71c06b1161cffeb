#include "kit/accounts/workspace_directory.hpp"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::accounts {
namespace {

const QUrl kServer(QStringLiteral("https://api.test/base"));
const QString kKey = QStringLiteral("https://api.test/base");
const SavedWorkspace A{QStringLiteral("A"), QStringLiteral("Alpha")};
const SavedWorkspace B{QStringLiteral("B"), QStringLiteral("Beta")};
const SavedWorkspace C{QStringLiteral("C"), QStringLiteral("Gamma")};

class WorkspaceDirectoryTest : public ::testing::Test {
 protected:
  WorkspaceDirectory directory(const QUrl& server = kServer) { return WorkspaceDirectory(server, settings, stores.factory()); }
  QString account(const SavedWorkspace& w) const { return kKey + u'#' + w.id; }

  QTemporaryDir folder;
  QSettings settings{folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
  testing::MemoryStores stores;
};

TEST_F(WorkspaceDirectoryTest, AFreshServerHasNothing) {
  auto d = directory();
  EXPECT_TRUE(d.workspaces().empty());
  EXPECT_EQ(d.activeId(), std::nullopt);
  EXPECT_EQ(d.defaultId(), std::nullopt);
  EXPECT_FALSE(d.defaultWasChosen());
  EXPECT_FALSE(d.cliSignInChecked());
  EXPECT_EQ(d.activeToken(), std::nullopt);
  EXPECT_TRUE(d.activeIsUnlabelled());
}

TEST_F(WorkspaceDirectoryTest, SaveAppendsOrRenamesInPlace) {
  auto d = directory();
  ASSERT_TRUE(d.save(QStringLiteral("ta"), A, true));
  ASSERT_TRUE(d.save(QStringLiteral("tb"), B, false));
  ASSERT_TRUE(d.save(QStringLiteral("ta2"), {A.id, QStringLiteral("Renamed")}, false));
  EXPECT_EQ(d.workspaces(), (std::vector<SavedWorkspace>{{A.id, QStringLiteral("Renamed")}, B}));
  EXPECT_EQ(d.activeId(), A.id);
  EXPECT_EQ(stores.tokens.at(account(A)), QStringLiteral("ta2"));
  EXPECT_EQ(d.activeToken(), QStringLiteral("ta2"));
  EXPECT_FALSE(d.activeIsUnlabelled());
  EXPECT_EQ(d.defaultId(), std::nullopt);
}

TEST_F(WorkspaceDirectoryTest, AnAddressWithAPasswordKeepsItOutOfKeysAndAccounts) {
  auto d = directory(QUrl(QStringLiteral("https://me:s3cret@api.test/base/")));
  ASSERT_TRUE(d.save(QStringLiteral("ta"), A, true));
  ASSERT_TRUE(d.saveUnlabelled(QStringLiteral("tu")));
  d.setDefaultId(A.id);
  d.setDefaultWasChosen(true);
  settings.sync();
  ASSERT_FALSE(settings.allKeys().isEmpty());
  for (const QString& key : settings.allKeys()) EXPECT_FALSE(key.contains(u"s3cret")) << key.toStdString();
  for (const auto& [account, token] : stores.tokens) EXPECT_FALSE(account.contains(u"s3cret")) << account.toStdString();
  // The sign-ins are the plain address's.
  EXPECT_EQ(directory().workspaces(), std::vector<SavedWorkspace>{A});
  EXPECT_EQ(directory().defaultToken().value(), QStringLiteral("ta"));
  EXPECT_EQ(directory().activeToken(), QStringLiteral("tu"));
}

TEST_F(WorkspaceDirectoryTest, AFailedTokenWriteChangesNothing) {
  auto d = directory();
  stores.failingWrites.insert(account(A));
  const auto saved = d.save(QStringLiteral("ta"), A, true);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().description(), u"Keyring: refused");
  EXPECT_TRUE(d.workspaces().empty());
  EXPECT_EQ(d.activeId(), std::nullopt);
}

TEST_F(WorkspaceDirectoryTest, UnlabelledThenLabelled) {
  auto d = directory();
  ASSERT_TRUE(d.saveUnlabelled(QStringLiteral("tu")));
  EXPECT_EQ(d.activeToken(), QStringLiteral("tu"));
  ASSERT_TRUE(d.label(A));
  EXPECT_EQ(d.workspaces(), std::vector<SavedWorkspace>{A});
  EXPECT_EQ(d.activeId(), A.id);
  EXPECT_EQ(stores.tokens.at(account(A)), QStringLiteral("tu"));
  EXPECT_FALSE(stores.tokens.contains(kKey));
  ASSERT_TRUE(d.label(B));  // a labelled workspace is active: nothing happens
  EXPECT_EQ(d.workspaces().size(), 1u);
}

TEST_F(WorkspaceDirectoryTest, LabelReportsTheUnlabelledReadAndDeleteFailures) {
  auto d = directory();
  stores.failingReads.insert(kKey);
  EXPECT_FALSE(d.label(A));
  stores.failingReads.clear();
  ASSERT_TRUE(d.saveUnlabelled(QStringLiteral("tu")));
  stores.failingRemoves.insert(kKey);
  EXPECT_FALSE(d.label(A));
  EXPECT_EQ(d.activeId(), A.id);
}

TEST_F(WorkspaceDirectoryTest, ActiveTokenFallsBackOnlyWhenTheItemIsMissing) {
  auto d = directory();
  ASSERT_TRUE(d.saveUnlabelled(QStringLiteral("tu")));
  d.setActiveId(A.id);
  EXPECT_EQ(d.activeToken(), QStringLiteral("tu"));
  EXPECT_TRUE(d.activeIsUnlabelled());
  stores.failingReads.insert(account(A));
  EXPECT_EQ(d.activeToken(), std::nullopt);
  EXPECT_FALSE(d.activeIsUnlabelled());
}

TEST_F(WorkspaceDirectoryTest, RemovingTheActiveWorkspaceMovesToTheNextWithAToken) {
  auto d = directory();
  ASSERT_TRUE(d.save(QStringLiteral("ta"), A, true));
  ASSERT_TRUE(d.save(QStringLiteral("tb"), B, false));
  ASSERT_TRUE(d.save(QStringLiteral("tc"), C, false));
  stores.tokens.erase(account(B));
  d.setDefaultId(A.id);
  d.setDefaultWasChosen(true);
  EXPECT_EQ(d.remove(A.id).activeId, C.id);
  EXPECT_EQ(d.activeId(), C.id);
  EXPECT_EQ(d.workspaces(), (std::vector<SavedWorkspace>{B, C}));
  EXPECT_EQ(d.defaultId(), std::nullopt);
  EXPECT_TRUE(d.defaultWasChosen());
  EXPECT_EQ(d.remove(B.id).activeId, C.id);  // not active: unchanged
  EXPECT_EQ(d.remove(C.id).activeId, std::nullopt);
  EXPECT_EQ(d.activeId(), std::nullopt);
}

TEST_F(WorkspaceDirectoryTest, RemoveActiveOfTheUnlabelledSignInSignsOut) {
  auto d = directory();
  ASSERT_TRUE(d.saveUnlabelled(QStringLiteral("tu")));
  EXPECT_EQ(d.removeActive().activeId, std::nullopt);
  EXPECT_EQ(d.activeToken(), std::nullopt);
  ASSERT_TRUE(d.save(QStringLiteral("tb"), B, false));
  d.setActiveId(A.id);  // an active id without a token
  EXPECT_EQ(d.removeActive().activeId, B.id);
  ASSERT_TRUE(d.save(QStringLiteral("ta"), A, true));
  EXPECT_EQ(d.removeActive().activeId, B.id);
  EXPECT_FALSE(stores.tokens.contains(account(A)));
}

TEST_F(WorkspaceDirectoryTest, ASignOutReportsWhatTheKeyringKept) {
  auto d = directory();
  ASSERT_TRUE(d.save(QStringLiteral("ta"), A, true));
  ASSERT_TRUE(d.save(QStringLiteral("tb"), B, false));
  d.setDefaultId(A.id);
  stores.failingRemoves.insert(account(A));
  const SignOut removed = d.remove(A.id);
  EXPECT_EQ(removed.activeId, B.id);  // the list, active and default change all the same
  ASSERT_TRUE(removed.notRemoved);
  EXPECT_EQ(d.workspaces(), std::vector<SavedWorkspace>{B});
  EXPECT_EQ(d.defaultId(), std::nullopt);
  EXPECT_EQ(d.remove(B.id).notRemoved, std::nullopt);

  ASSERT_TRUE(d.save(QStringLiteral("tc"), C, true));
  stores.failingReads.insert(account(C));
  const SignOut unread = d.removeActive();
  ASSERT_TRUE(unread.notRemoved);  // the active token could not be read, so it was not removed
  EXPECT_EQ(d.workspaces(), std::vector<SavedWorkspace>{C});

  stores.failingReads.clear();
  ASSERT_TRUE(d.saveUnlabelled(QStringLiteral("tu")));
  stores.failingRemoves.insert(kKey);
  const SignOut kept = d.removeActive();
  EXPECT_TRUE(kept.notRemoved);
  EXPECT_EQ(kept.activeId, C.id);
  stores.failingRemoves.clear();
  EXPECT_TRUE(d.removeActive() == (SignOut{std::nullopt, std::nullopt}));
}

// Forgetting a refused unlabelled sign-in must never take a workspace switched to meanwhile.
TEST_F(WorkspaceDirectoryTest, RemoveUnlabelledForgetsOnlyTheRefusedToken) {
  struct Case {
    const char* name;
    std::optional<QString> unlabelled;  // what the unlabelled item holds when the refusal lands
    bool switchedToA;                   // A (with a token) became active meanwhile
    bool unreadable;                    // the unlabelled item cannot be read
    bool removed;                       // the unlabelled item was deleted
    std::optional<QString> active;      // the active id afterwards
  };
  const Case cases[] = {
      {"still the refused one", QStringLiteral("tu"), false, false, true, A.id},
      {"switched to A meanwhile", QStringLiteral("tu"), true, false, true, A.id},
      {"signed in again meanwhile", QStringLiteral("newer"), false, false, false, std::nullopt},
      {"gone already", std::nullopt, false, false, false, std::nullopt},
      {"cannot be read", QStringLiteral("tu"), false, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.clear();
    stores = testing::MemoryStores();
    auto d = directory();
    ASSERT_TRUE(d.save(QStringLiteral("ta"), A, false));
    ASSERT_TRUE(d.save(QStringLiteral("tb"), B, false));
    d.setActiveId(std::nullopt);
    if (c.unlabelled) stores.tokens[kKey] = *c.unlabelled;
    if (c.switchedToA) {
      ASSERT_TRUE(d.activate(A.id));
    }
    if (c.unreadable) stores.failingReads.insert(kKey);
    const auto outcome = d.removeUnlabelled(QStringLiteral("tu"));
    EXPECT_EQ(outcome.has_value(), c.removed);
    if (outcome) {
      EXPECT_EQ(outcome->activeId, c.active);
    }
    EXPECT_EQ(d.activeId(), c.switchedToA ? std::optional(A.id) : (c.removed ? c.active : std::nullopt));
    EXPECT_EQ(stores.tokens.contains(kKey), c.unlabelled && !c.removed);
    EXPECT_EQ(d.token(A.id), QStringLiteral("ta"));  // a labelled sign-in is never touched
  }
}

TEST_F(WorkspaceDirectoryTest, ActivateNeedsAToken) {
  auto d = directory();
  EXPECT_FALSE(d.activate(A.id));
  stores.tokens[account(A)] = QStringLiteral("ta");
  EXPECT_TRUE(d.activate(A.id));  // not in the list, yet it has a token
  EXPECT_EQ(d.activeId(), A.id);
}

TEST_F(WorkspaceDirectoryTest, RenameNeverAdds) {
  auto d = directory();
  d.rename(A);
  EXPECT_FALSE(settings.contains(QStringLiteral("workspaces.") + QUrl::toPercentEncoding(kKey)));
  ASSERT_TRUE(d.save(QStringLiteral("ta"), A, false));
  d.rename({A.id, QStringLiteral("New")});
  EXPECT_EQ(d.workspaces().front().name, u"New");
}

TEST_F(WorkspaceDirectoryTest, TokensAndDefaultsOfTheServer) {
  auto d = directory();
  ASSERT_TRUE(d.save(QStringLiteral("ta"), A, false));
  ASSERT_TRUE(d.save(QStringLiteral("tb"), B, false));
  EXPECT_EQ(d.signedInTokens().value(), (std::vector<WorkspaceToken>{{"A", "ta"}, {"B", "tb"}}));
  EXPECT_EQ(d.defaultToken().value(), std::nullopt);
  d.setDefaultId(A.id);
  EXPECT_EQ(d.defaultToken().value(), QStringLiteral("ta"));
  // A token the keyring will not give fails the read: it is not "no token".
  stores.failingReads.insert(account(B));
  stores.readFailureKinds[account(B)] = KeychainError::Kind::Locked;
  EXPECT_EQ(d.signedInTokens().error().kind, KeychainError::Kind::Locked);
  EXPECT_EQ(d.defaultToken().value(), QStringLiteral("ta"));
  d.setDefaultId(B.id);
  EXPECT_EQ(d.defaultToken().error().kind, KeychainError::Kind::Locked);
  d.setCliSignInChecked(true);
  EXPECT_TRUE(d.cliSignInChecked());
  EXPECT_EQ(d.token(QStringLiteral("nobody")), std::nullopt);
}

TEST_F(WorkspaceDirectoryTest, AnUnreadableListReadsEmptyAndIsReplacedOnWrite) {
  const QString key = QStringLiteral("workspaces.") + QUrl::toPercentEncoding(kKey);
  auto d = directory();
  for (const char* stored : {"[{\"id\":\"A\"}]", "{}", "not json", "[{\"id\":1,\"name\":\"x\"}]"}) {
    settings.setValue(key, QByteArray(stored));
    EXPECT_TRUE(d.workspaces().empty()) << stored;
  }
  ASSERT_TRUE(d.save(QStringLiteral("tb"), B, false));
  EXPECT_EQ(d.workspaces(), std::vector<SavedWorkspace>{B});
  EXPECT_EQ(settings.value(QStringLiteral("workspaces.corrupt.") + QUrl::toPercentEncoding(kKey)).toByteArray(),
            "[{\"id\":1,\"name\":\"x\"}]");
}

TEST_F(WorkspaceDirectoryTest, KeepsTheReadableEntriesAndCopiesTheStoredValueAsideBeforeTheFirstWrite) {
  const QString key = QStringLiteral("workspaces.") + QUrl::toPercentEncoding(kKey);
  const QString corrupt = QStringLiteral("workspaces.corrupt.") + QUrl::toPercentEncoding(kKey);
  const QByteArray stored = R"([{"id":"A","name":"Alpha"},{"id":1},"x",{"name":"Beta","id":"B","extra":2}])";
  settings.setValue(key, stored);
  auto d = directory();
  EXPECT_EQ(d.workspaces(), (std::vector<SavedWorkspace>{A, B}));
  EXPECT_FALSE(settings.contains(corrupt));  // reading alone keeps everything as it was
  ASSERT_TRUE(d.save(QStringLiteral("tc"), C, false));
  EXPECT_EQ(d.workspaces(), (std::vector<SavedWorkspace>{A, B, C}));
  EXPECT_EQ(settings.value(corrupt).toByteArray(), stored);
  d.rename({A.id, QStringLiteral("New")});  // an intact list is not copied again
  EXPECT_EQ(settings.value(corrupt).toByteArray(), stored);

  settings.remove(corrupt);
  settings.remove(key);
  ASSERT_TRUE(d.save(QStringLiteral("ta"), A, false));  // nothing stored is nothing to keep
  EXPECT_FALSE(settings.contains(corrupt));
}

TEST_F(WorkspaceDirectoryTest, AddressesDifferingOnlyInTrailingSlashesShareOneDirectory) {
  ASSERT_TRUE(directory(QUrl(QStringLiteral("https://api.test/base//"))).save(QStringLiteral("ta"), A, true));
  auto same = directory();
  EXPECT_EQ(same.activeToken(), QStringLiteral("ta"));
  auto other = directory(QUrl(QStringLiteral("https://api.test:444/base")));
  EXPECT_TRUE(other.workspaces().empty());
  EXPECT_EQ(WorkspaceDirectory::account(kServer, QStringLiteral("ws1")), u"https://api.test/base#ws1");
}

}  // namespace
}  // namespace velmora::kit::accounts
