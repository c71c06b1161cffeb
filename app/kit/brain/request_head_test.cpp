/*
 * Checks the head parser on plain byte strings, without a socket. A table drives the parse test: a
 * row that must parse also gives the method, target and Host to expect. A second test checks where
 * a head ends.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/brain/request_head.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::brain {
namespace {

// The last three fields are compared only when `parses` is true; an empty host there means the
// request has no such header.
struct RequestHeadCase {
  const char* name;
  QByteArray bytes;
  bool parses;
  const char* method;
  const char* target;
  const char* host;
};

// The control byte row gives its length because a plain literal would be cut at the zero byte and
// then fail for want of a blank line: 16 for the first line, 9 for the Host line and 4 for the
// line ends make 29.
const RequestHeadCase kRequestHeadCases[] = {
    {"plain", "GET /brain HTTP/1.1\r\nHost: 127.0.0.1:5\r\n\r\n", true, "GET", "/brain", "127.0.0.1:5"},
    {"header case and spaces", "HEAD /v1/graph?limit=1 HTTP/1.0\r\nhOsT:   a:1  \r\nAccept: */*\r\n\r\n", true, "HEAD",
     "/v1/graph?limit=1", "a:1"},
    {"target kept encoded", "GET /v1/pages/caf%C3%A9 HTTP/1.1\r\n\r\n", true, "GET", "/v1/pages/caf%C3%A9", ""},
    {"two words", "GET /brain\r\n\r\n", false, "", "", ""},
    {"four words", "GET /brain x HTTP/1.1\r\n\r\n", false, "", "", ""},
    {"other protocol", "GET /brain HTTP/2.0\r\n\r\n", false, "", "", ""},
    {"no colon", "GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", false, "", "", ""},
    {"space before colon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", false, "", "", ""},
    {"two hosts", "GET / HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", false, "", "", ""},
    {"two secrets", "GET / HTTP/1.1\r\nX-Velmora-Brain: a\r\nx-velmora-brain: a\r\n\r\n", false, "", "", ""},
    {"bare line feed", "GET / HTTP/1.1\nHost: a\r\n\r\n", false, "", "", ""},
    {"control byte", QByteArray("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29), false, "", "", ""},
    {"no blank line", "GET / HTTP/1.1\r\nHost: a\r\n", false, "", "", ""},
};

TEST(RequestHead, ParsesOnlyWellFormedHeads) {
  for (const auto& c : kRequestHeadCases) {
    const auto head = parseRequestHead(c.bytes);
    ASSERT_EQ(head.has_value(), c.parses) << c.name;
    if (!head) continue;
    EXPECT_EQ(head->method, c.method) << c.name;
    EXPECT_EQ(head->target, c.target) << c.name;
    EXPECT_EQ(head->header("HOST"), QByteArray(c.host)) << c.name;
  }
}

TEST(RequestHead, EndIsFoundAfterTheBlankLine) {
  // 14 bytes of request line and 4 of line ends make 18; the body is not counted.
  EXPECT_EQ(requestHeadEnd("GET / HTTP/1.1\r\n\r\nbody"), 18);
  EXPECT_EQ(requestHeadEnd("GET / HTTP/1.1\r\n"), -1);
}

}  // namespace
}  // namespace velmora::kit::brain
