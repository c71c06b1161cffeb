#include "api/url.hpp"

#include <gtest/gtest.h>

namespace velmora::api {
namespace {

TEST(WithoutUserinfo, LeavesOutOnlyTheCredentialsBeforeTheHost) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://user:password@brain.example", "http://brain.example"},
      {"https://u:p@w@brain.example:8443/x?a=b@c", "https://brain.example:8443/x?a=b@c"},
      {"http://brain.example/a@b", "http://brain.example/a@b"},
      {"user@brain.example/x", "brain.example/x"},
      {"https://brain.example", "https://brain.example"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(without_userinfo(url), shown) << url;
}

TEST(Origin, SchemeHostAndPortDecideAndLoopbackIsPlainOnlyOverHttp) {
  EXPECT_EQ(origin_of("HTTP://Brain.Example/x"), origin_of("http://brain.example:80/y"));
  EXPECT_NE(origin_of("http://brain.example"), origin_of("https://brain.example"));
  EXPECT_NE(origin_of("http://127.0.0.1:8080"), origin_of("http://127.0.0.1:8081"));
  EXPECT_FALSE(origin_of("http://[bad"));
  EXPECT_TRUE(is_plain_loopback("http://127.0.0.1:9/v1"));
  EXPECT_TRUE(is_plain_loopback("http://localhost"));
  EXPECT_FALSE(is_plain_loopback("https://127.0.0.1"));
  EXPECT_FALSE(is_plain_loopback("http://brain.example"));
}

}  // namespace
}  // namespace velmora::api
