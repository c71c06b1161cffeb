// First: glib names a member `signals`, which Qt's headers turn into a keyword.
#include "support/secret_service.hpp"

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/testing/memory_token_store.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <QProcess>

#include <velmora_keyring/keyring.hpp>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::accounts {
namespace {

TEST(MemoryTokenStore, KeepsEmptyTokensAsTheyAre) {
  testing::MemoryTokenStore store;
  EXPECT_EQ(store.read().value(), std::optional<QString>());
  ASSERT_TRUE(store.write(QString()));
  EXPECT_EQ(store.read().value(), std::optional<QString>(QString()));
  ASSERT_TRUE(store.remove());
  EXPECT_EQ(store.read().value(), std::optional<QString>());
}

TEST(KeychainTokenStoreAccount, DropsUserInfoAndEveryTrailingSlashOnly) {
  const struct {
    const char* address;
    const char* account;
  } cases[] = {{"https://api.test/", "https://api.test"},
               {"https://api.test//", "https://api.test"},
               {"https://api.test", "https://api.test"},
               {"http://127.0.0.1:8080/v/", "http://127.0.0.1:8080/v"},
               {"https://me:s3cret@api.test/base/", "https://api.test/base"},
               {"https://me@api.test:8443", "https://api.test:8443"}};
  for (const auto& c : cases) {
    EXPECT_EQ(KeychainTokenStore::account(QUrl(QString::fromLatin1(c.address))), QString::fromLatin1(c.account));
  }
}

// Only a keyring kept locked is the user's refusal; no keyring service at all is not.
TEST(KeychainErrorKinds, OnlyALockedKeyringIsARefusal) {
  const struct {
    KeychainError::Kind kind;
    bool refusal;
  } cases[] = {{KeychainError::Kind::Unavailable, false}, {KeychainError::Kind::Locked, true},
               {KeychainError::Kind::Failed, false}};
  for (const auto& c : cases) {
    const KeychainError error{c.kind, QStringLiteral("why")};
    EXPECT_EQ(error.isRefusal(), c.refusal);
    EXPECT_EQ(error.description(), u"Keyring: why");
  }
}

// Against a real, throw-away keyring (run through with_keyring.sh).
TEST(KeychainRealTokenStore, WritesReadsAndDeletesItsItem) {
  VELMORA_NEED_SECRET_SERVICE();
  const QString account = QStringLiteral("https://kit.test#ws1@") + QString::number(::getpid());
  KeychainTokenStore store(QString::fromLatin1(KeychainTokenStore::appService), account);
  ASSERT_TRUE(store.remove());
  EXPECT_EQ(store.read().value(), std::optional<QString>());
  ASSERT_TRUE(store.write(QStringLiteral("first")));
  ASSERT_TRUE(store.write(QString::fromUtf8("s\u00e9cond")));
  EXPECT_EQ(store.read().value(), std::optional<QString>(QString::fromUtf8("s\u00e9cond")));
  // The command-line program reads the same item and exactly the token's bytes.
  EXPECT_EQ(velmora_keyring::lookup("app.velmora.mac", account.toStdString()).value(),
            std::optional<std::string>("s\xc3\xa9" "cond"));
  ASSERT_TRUE(store.write(QString()));
  EXPECT_EQ(store.read().value(), std::optional<QString>());
  ASSERT_TRUE(store.remove());
  ASSERT_TRUE(store.remove());
}

// The label of the one item of (service, account), or "" when there is none.
std::string labelOf(const char* service, const std::string& account) {
  GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service));
  g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
  GError* error = nullptr;
  GList* items = secret_service_search_sync(nullptr, nullptr, attributes, SECRET_SEARCH_NONE, nullptr, &error);
  g_hash_table_unref(attributes);
  g_clear_error(&error);
  std::string label;
  if (items != nullptr) {
    gchar* text = secret_item_get_label(static_cast<SecretItem*>(items->data));
    label = text != nullptr ? text : "";
    g_free(text);
  }
  g_list_free_full(items, g_object_unref);
  return label;
}

TEST(KeychainRealTokenStore, ItemsItCreatesAreLabelledAndOthersKeepTheirLabel) {
  VELMORA_NEED_SECRET_SERVICE();
  const std::string pid = std::to_string(::getpid());
  const std::string created = "https://kit.test#created@" + pid, foreign = "https://kit.test#foreign@" + pid;
  KeychainTokenStore mine(QString::fromLatin1(KeychainTokenStore::appService), QString::fromStdString(created));
  ASSERT_TRUE(mine.write(QStringLiteral("one")));
  ASSERT_TRUE(mine.write(QStringLiteral("two")));
  EXPECT_EQ(labelOf("app.velmora.mac", created), "Velmora (" + created + ")");

  ASSERT_TRUE(velmora_keyring::store("app.velmora.mac", foreign, "theirs"));
  const std::string theirLabel = labelOf("app.velmora.mac", foreign);
  EXPECT_EQ(theirLabel, "app.velmora.mac (" + foreign + ")");
  KeychainTokenStore other(QString::fromLatin1(KeychainTokenStore::appService), QString::fromStdString(foreign));
  ASSERT_TRUE(other.write(QStringLiteral("ours")));
  EXPECT_EQ(other.read().value(), std::optional<QString>(QStringLiteral("ours")));
  EXPECT_EQ(labelOf("app.velmora.mac", foreign), theirLabel);
  ASSERT_TRUE(mine.remove());
  ASSERT_TRUE(other.remove());
}

// What `secret-tool search --all` prints for the items of (service, account).
QString searchItems(const char* service, const std::string& account) {
  QProcess tool;
  tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"),
                                             QString::fromLatin1(service), QStringLiteral("account"),
                                             QString::fromStdString(account)});
  tool.waitForFinished(30000);
  return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
}

TEST(KeychainRealTokenStore, TwoWritesLeaveOneItemWithItsCreationLabel) {
  VELMORA_NEED_SECRET_SERVICE();
  const std::string account = "https://kit.test#twice@" + std::to_string(::getpid());
  KeychainTokenStore store(QString::fromLatin1(KeychainTokenStore::appService), QString::fromStdString(account));
  ASSERT_TRUE(store.write(QStringLiteral("one")));
  ASSERT_TRUE(store.write(QStringLiteral("two")));
  const QString found = searchItems("app.velmora.mac", account);
  EXPECT_EQ(found.count(QStringLiteral("label = ")), 1) << found.toStdString();
  EXPECT_TRUE(found.contains(QStringLiteral("label = Velmora (%1)").arg(QString::fromStdString(account))))
      << found.toStdString();
  EXPECT_EQ(store.read().value(), std::optional<QString>(QStringLiteral("two")));
  ASSERT_TRUE(store.remove());
}

TEST(KeychainRealTokenStore, ASecretThatIsNotTextReadsWithReplacementCharacters) {
  VELMORA_NEED_SECRET_SERVICE();
  const std::string account = "https://kit.test#bytes@" + std::to_string(::getpid());
  ASSERT_TRUE(velmora_keyring::store("app.velmora.mac", account, "a\xff" "b"));
  KeychainTokenStore store(QString::fromLatin1(KeychainTokenStore::appService), QString::fromStdString(account));
  EXPECT_EQ(store.read().value(), std::optional<QString>(QStringLiteral("a") + QChar(0xFFFD) + u'b'));
  EXPECT_EQ(velmora_keyring::lookup("app.velmora.mac", account).error().kind, velmora_keyring::Failure::Kind::Failed);
  ASSERT_TRUE(store.remove());
}

// Only under kit_keyring_locked: nothing unlocks its keyring again without a prompt.
TEST(KeychainLockedTokenStore, ALockedCollectionIsLocked) {
  VELMORA_NEED_SECRET_SERVICE();
  if (std::getenv("VELMORA_KEYRING_MAY_LOCK") == nullptr) GTEST_SKIP() << "only kit_keyring_locked may lock";
  ASSERT_TRUE(velmora::testing::unlock_keyring());
  const std::string account = "https://kit.test#locked@" + std::to_string(::getpid());
  KeychainTokenStore store(QString::fromLatin1(KeychainTokenStore::appService), QString::fromStdString(account));
  ASSERT_TRUE(store.write(QStringLiteral("kept")));
  ASSERT_TRUE(velmora::testing::lock_keyring());
  const auto read = store.read();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, KeychainError::Kind::Locked);
  EXPECT_TRUE(read.error().isRefusal());
  EXPECT_EQ(read.error().description(), u"Keyring: the keyring is locked");
  // Saving into it is refused the same way, not reported as a failure of the keyring.
  const auto written = store.write(QStringLiteral("other"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind, KeychainError::Kind::Locked) << written.error().message.toStdString();
}

}  // namespace
}  // namespace velmora::kit::accounts
