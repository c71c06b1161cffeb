#include "view/head.hpp"

#include <gtest/gtest.h>

namespace velmora::view {
namespace {

TEST(ViewHead, ParsesMethodRawTargetAndTheOneHost) {
  const auto head = parse_head("GET /t/a%2Fb?q=%20 HTTP/1.1\r\nAccept: */*\r\nhOsT: \t 127.0.0.1:80 \r\n\r\nextra");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "GET");
  EXPECT_EQ(head->target, "/t/a%2Fb?q=%20");
  EXPECT_EQ(head->host, "127.0.0.1:80");
  EXPECT_EQ(parse_head("GET / HTTP/1.0\r\n\r\n")->host, std::nullopt);
  EXPECT_EQ(parse_head("GET / HTTP/1.1\r\nHost:\r\n\r\n")->host, "");
  EXPECT_EQ(parse_head("GET / HTTP/1.1\r\nX-Host: a\r\nHost : b\r\n\r\n")->host, std::nullopt);
}

TEST(ViewHead, RefusesMalformedHeads) {
  const char* cases[] = {
      "GET / HTTP/1.1\r\n",                                   // no blank line
      "\r\n\r\n",                                             // empty request line
      "GET  / HTTP/1.1\r\n\r\n",                              // double space
      "GET / HTTP/1.1 \r\n\r\n",                              // trailing space
      "GET /\r\n\r\n",                                        // two words
      "GET / HTTP/2\r\n\r\n",                                 // not HTTP/1.x
      "GET / HTTP/1\r\n\r\n",                                 // version too short
      "GET / http/1.1\r\n\r\n",                               // version is case-sensitive
      "GET / HTTP/1.1\r\nno colon\r\n\r\n",                   // header without ":"
      "GET / HTTP/1.1\r\nHost: a\r\nHOST: a\r\n\r\n",        // two Host headers
      "GET /\xc3\x28 HTTP/1.1\r\n\r\n",                      // not UTF-8
      "GET / HTTP/1.1\r\nHost: a\r\n\r\n\xff",               // bytes after the head count too
  };
  for (const char* head : cases) EXPECT_FALSE(parse_head(head)) << head;
}

TEST(ViewHead, FindsTheFirstBlankLine) {
  EXPECT_EQ(head_end("GET / HTTP/1.1\r\n\r\nbody\r\n\r\n"), 14u);
  EXPECT_EQ(head_end("GET / HTTP/1.1\r\n\n"), std::string_view::npos);
}

}  // namespace
}  // namespace velmora::view
