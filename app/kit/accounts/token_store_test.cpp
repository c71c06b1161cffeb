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

}  // namespace
}  // namespace velmora::kit
