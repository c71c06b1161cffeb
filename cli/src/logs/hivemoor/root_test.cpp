/*
 * Table tests for the text side of roots: reading and normalising them, deciding whether one holds
 * another, and building one from an owner and name. No test touches the network or the file
 * system.
 */
#include "logs/hivemoor/root.hpp"

#include <gtest/gtest.h>

namespace velmora::logs::hivemoor {
namespace {

constexpr std::string_view kLong = "is not a Hivemoor root: use hivemoor://<owner> or hivemoor://<owner>/<name>";

TEST(HivemoorRoot, RootOfTable) {
  const struct {
    std::string_view text;
    std::optional<std::string_view> root;
    bool long_message;
  } cases[] = {
      {"hivemoor://acme", "hivemoor://acme", false},
      {"hivemoor://Acme/Web.app_1//", "hivemoor://Acme/Web.app_1", false},
      {"hivemoor://acme//web", std::nullopt, true},
      {"hivemoor://", std::nullopt, true},
      {"hivemoor:////", std::nullopt, true},
      {"hivemoor://a/b/c", std::nullopt, true},
      {"hivemoor://a/..", std::nullopt, true},
      {"hivemoor://a b", std::nullopt, true},
      {"Hivemoor://acme", std::nullopt, false},
      {"/home/me/src", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto result = root_of(c.text);
    if (c.root) {
      EXPECT_EQ(result, std::string(*c.root)) << c.text;
    } else if (c.long_message) {
      EXPECT_EQ(result.error(), "`" + std::string(c.text) + "` " + std::string(kLong));
    } else {
      EXPECT_EQ(result.error(), "`" + std::string(c.text) + "` is not a Hivemoor root");
    }
  }
}

TEST(HivemoorRoot, InsideTable) {
  EXPECT_TRUE(inside("hivemoor://ACME/web", "hivemoor://acme"));
  EXPECT_TRUE(inside("hivemoor://acme/web", "hivemoor://Acme/Web"));
  // A shared text prefix is not enough: "acmecorp" begins with "acme" but is a different piece.
  EXPECT_FALSE(inside("hivemoor://acmecorp/web", "hivemoor://acme"));
  EXPECT_FALSE(inside("hivemoor://acme/api", "hivemoor://acme/web"));
  // Containment runs one way, so an owner is not inside one of its own repositories.
  EXPECT_FALSE(inside("hivemoor://acme", "hivemoor://acme/web"));
  EXPECT_FALSE(inside("/acme/web", "hivemoor://acme"));
  EXPECT_FALSE(inside("hivemoor://acme/web", "/acme"));
}

TEST(HivemoorRoot, UrlOf) {
  EXPECT_EQ(url_of("acme/web"), "hivemoor://acme/web");
  EXPECT_FALSE(url_of("acme"));
  EXPECT_FALSE(url_of("acme/web/x"));
  EXPECT_FALSE(url_of("/web"));
  EXPECT_FALSE(url_of("acme/"));
}

}  // namespace
}  // namespace velmora::logs::hivemoor
