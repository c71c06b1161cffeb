// First: glib names a member `signals`, which Qt's headers turn into a keyword.
#include "support/secret_service.hpp"

#include "kit/accounts/keychain_token_store.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <velmora_keyring/keyring.hpp>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit {
namespace {

TEST(MemoryTokenStore, KeepsEmptyTokensAsTheyAre) {
  MemoryTokenStore store;
  EXPECT_EQ(store.read().value(), std::optional<QString>());
  ASSERT_TRUE(store.write(QString()));
  EXPECT_EQ(store.read().value(), std::optional<QString>(QString()));
  ASSERT_TRUE(store.remove());
  EXPECT_EQ(store.read().value(), std::optional<QString>());
}

TEST(KeychainTokenStoreAccount, DropsEveryTrailingSlashOnly) {
  const struct {
    const char* address;
    const char* account;
  } cases[] = {{"https://api.test/", "https://api.test"},
               {"https://api.test//", "https://api.test"},
               {"https://api.test", "https://api.test"},
               {"http://127.0.0.1:8080/v/", "http://127.0.0.1:8080/v"}};
  for (const auto& c : cases) {
    EXPECT_EQ(KeychainTokenStore::account(QUrl(QString::fromLatin1(c.address))), QString::fromLatin1(c.account));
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

}  // namespace
}  // namespace velmora::kit
