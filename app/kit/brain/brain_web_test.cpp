/*
 * Checks the brain page's routing rules as plain functions, mostly through tables of addresses and
 * expected verdicts, with no server or forwarder running. The tables put near misses beside
 * accepted input, such as a neighbouring port, a trailing slash or another percent-encoding,
 * because the rules compare text exactly. One test feeds the same encoded path to upstream and
 * serverURL, to show that what is judged is also what is sent.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/brain/brain_web.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::brain {
namespace {

// path and query are written percent-encoded, without the question mark, as upstream receives
// them.
struct UpstreamCase {
  const char* method;
  const char* path;
  const char* query;
  Upstream expected;
};

// The refused reads that resemble allowed ones matter most. a%2Fb hides a slash inside one
// segment, %2e%2e spells two dots, and grap%68 is graph written another way; a check that decoded
// first could take the last for an allowed path. The lower-case methods show that the method,
// unlike the path, is compared without regard to case.
const UpstreamCase kUpstreamCases[] = {
    {"POST", "/v1/graph", "", Upstream::Refused},
    {"PUT", "/brain", "", Upstream::Refused},
    {"DELETE", "/v1/search", "", Upstream::Refused},
    {"get", "/v1/graph", "", Upstream::Bearer},
    {"head", "/v1/graph", "", Upstream::Bearer},
    {"GET", "/v1/graph", "project=app&kind=page&limit=2000", Upstream::Bearer},
    {"GET", "/v1/search", "q=brain%20web&limit=5", Upstream::Bearer},
    {"GET", "/v1/graph/activity", "since=2026-01-01", Upstream::Bearer},
    {"GET", "/v1/workspaces/me", "", Upstream::Bearer},
    {"GET", "/v1/pages/onboarding-2", "", Upstream::Bearer},
    {"GET", "/v1/pages/caf%C3%A9", "", Upstream::Bearer},
    // Outside the five reads: refused rather than sent without the token.
    {"GET", "/v1", "", Upstream::Refused},
    {"GET", "/v1/me", "", Upstream::Refused},
    {"GET", "/v1/tokens", "", Upstream::Refused},
    {"GET", "/v1/graph", "token=x", Upstream::Refused},
    {"GET", "/v1/search", "q=a%22b&q=<", Upstream::Refused},
    {"GET", "/v1/workspaces/me", "x=1", Upstream::Refused},
    {"GET", "/v1/pages/a%2Fb", "", Upstream::Refused},
    {"GET", "/v1/pages/%2e%2e", "", Upstream::Refused},
    {"GET", "/v1/pages/a", "x=1", Upstream::Refused},
    {"GET", "/v1/grap%68", "", Upstream::Refused},
    {"GET", "/v1/workspaces/me/", "", Upstream::Refused},
    // The page's own files.
    {"GET", "/v1x", "", Upstream::Anonymous},
    {"GET", "/v10/graph", "", Upstream::Anonymous},
    {"GET", "/brain", "", Upstream::Anonymous},
    {"HEAD", "/assets/app.js", "v=3", Upstream::Anonymous},
};

TEST(BrainWeb, UpstreamOfEachRequest) {
  for (const auto& c : kUpstreamCases) {
    EXPECT_EQ(BrainWeb::upstream(QString::fromUtf8(c.method), QString::fromUtf8(c.path), QString::fromUtf8(c.query)),
              c.expected)
        << c.method << " " << c.path << "?" << c.query;
  }
}

// The method is upper-cased before the comparison, so get is mapped like GET. HEAD and the path
// with a trailing slash come back as they were given.
TEST(BrainWeb, OnlyTheSessionReadIsMapped) {
  EXPECT_EQ(BrainWeb::upstreamPath(u"GET", u"/v1/workspaces/me"), u"/v1/me");
  EXPECT_EQ(BrainWeb::upstreamPath(u"get", u"/v1/workspaces/me"), u"/v1/me");
  EXPECT_EQ(BrainWeb::upstreamPath(u"HEAD", u"/v1/workspaces/me"), u"/v1/workspaces/me");
  EXPECT_EQ(BrainWeb::upstreamPath(u"GET", u"/v1/workspaces/me/"), u"/v1/workspaces/me/");
  EXPECT_EQ(BrainWeb::upstreamPath(u"GET", u"/v1/graph"), u"/v1/graph");
}

// Nothing listens on this port; it only has to match the addresses in the tables. 41235 serves as
// the nearby port that must not count as the forwarder.
const PageOrigin kOrigin{41234};  // the forwarder, http://127.0.0.1:41234

TEST(BrainWeb, TheForwardersOriginAndEntryURL) {
  EXPECT_EQ(kOrigin.url(), QUrl(QStringLiteral("http://127.0.0.1:41234")));
  EXPECT_EQ(BrainWeb::entryURL(kOrigin), QUrl(QStringLiteral("http://127.0.0.1:41234/brain")));
}

// An expected value of nullopt means that serverURL must give no address at all.
struct ServerURLCase {
  const char* page;
  const char* server;
  std::optional<const char*> expected;
};

// The server paths /api/ and /api must give the same result, with one slash at the join. The row
// with ?old=1#top loses the server's query but keeps its fragment. The refused rows differ from
// the origin in port, host or scheme, and the last has neither scheme nor host. localhost is
// refused because the host is compared as text and not resolved.
const ServerURLCase kServerURLCases[] = {
    {"http://127.0.0.1:41234/v1/graph?x=1", "https://brain.example/", "https://brain.example/v1/graph?x=1"},
    {"http://127.0.0.1:41234/v1/graph", "https://brain.example/api/", "https://brain.example/api/v1/graph"},
    {"http://127.0.0.1:41234/v1/graph", "https://brain.example/api", "https://brain.example/api/v1/graph"},
    {"http://127.0.0.1:41234/v1/pages/caf%C3%A9", "https://brain.example", "https://brain.example/v1/pages/caf%C3%A9"},
    {"http://127.0.0.1:41234/brain", "https://brain.example/?old=1#top", "https://brain.example/brain#top"},
    {"HTTP://127.0.0.1:41234/brain", "http://127.0.0.1:8080", "http://127.0.0.1:8080/brain"},
    // Outside the forwarder's origin.
    {"http://127.0.0.1:41235/v1/graph", "https://brain.example", std::nullopt},
    {"http://localhost:41234/v1/graph", "https://brain.example", std::nullopt},
    {"https://127.0.0.1:41234/v1/graph", "https://brain.example", std::nullopt},
    {"vlbrain://velmora/v1/graph", "https://brain.example", std::nullopt},
    {"/v1/graph", "https://brain.example", std::nullopt},
};

TEST(BrainWeb, ServerURLOfAPageURL) {
  for (const auto& c : kServerURLCases) {
    const auto mapped =
        BrainWeb::serverURL(QUrl(QString::fromUtf8(c.page)), QUrl(QString::fromUtf8(c.server)), kOrigin);
    // A refused row has no address to compare, so it ends here. For the others, the assertion
    // below stops the test before an empty optional is dereferenced.
    if (!c.expected) {
      EXPECT_FALSE(mapped) << c.page;
      continue;
    }
    ASSERT_TRUE(mapped) << c.page;
    // Compared as fully encoded text, so a path encoded twice, with %25C3 in place of %C3, fails
    // the row.
    EXPECT_EQ(mapped->toString(QUrl::FullyEncoded), QString::fromUtf8(*c.expected)) << c.page;
  }
}

TEST(BrainWeb, UpstreamAndServerURLJudgeTheSameEncodedPath) {
  const QUrl page(QStringLiteral("http://127.0.0.1:41234/v1/pages/a%2Fb"));
  // One string is both judged by upstream and looked for at the end of the mapped path. If either
  // side decoded %2F, the server could be asked for two segments, a and b, where one had been
  // judged.
  const QString encoded = page.path(QUrl::FullyEncoded);
  EXPECT_EQ(BrainWeb::upstream(u"GET", encoded, page.query(QUrl::FullyEncoded)), Upstream::Refused);
  // serverURL maps this path although upstream refuses it: it tests the origin and not the
  // permission, so a caller has to ask both.
  EXPECT_TRUE(BrainWeb::serverURL(page, QUrl(QStringLiteral("https://b.example")), kOrigin)
                  ->path(QUrl::FullyEncoded)
                  .endsWith(encoded));
}

TEST(BrainWeb, NavigationKeyedOnTheForwardersOrigin) {
  const QUrl server(QStringLiteral("https://brain.example"));
  const auto browser = [](const char* url) { return Navigation::browser(QUrl(QString::fromUtf8(url))); };
  // Only the path decides whether the page stays, so /brain?view=graph is allowed like /brain. An
  // address on port 41235 falls outside the origin and goes to the browser as it is, without being
  // mapped to the server. relative/path has no scheme, matches no rule and is cancelled.
  const struct {
    const char* target;
    Navigation expected;
  } cases[] = {
      // The page itself stays; its other addresses open on the server.
      {"http://127.0.0.1:41234/brain", Navigation::allow()},
      {"http://127.0.0.1:41234/brain.html", Navigation::allow()},
      {"http://127.0.0.1:41234/brain?view=graph", Navigation::allow()},
      {"http://127.0.0.1:41234/wiki/faq?x=1", browser("https://brain.example/wiki/faq?x=1")},
      {"http://127.0.0.1:41234/", browser("https://brain.example/")},
      // Another origin is an ordinary link, even on this machine.
      {"http://127.0.0.1:41235/brain", browser("http://127.0.0.1:41235/brain")},
      {"http://localhost:41234/brain", browser("http://localhost:41234/brain")},
      {"https://elsewhere.example/x", browser("https://elsewhere.example/x")},
      {"MAILTO:someone@example.com", browser("mailto:someone@example.com")},
      {"about:blank", Navigation::allow()},
      {"vlbrain://velmora/brain", Navigation::cancel()},
      {"file:///etc/passwd", Navigation::cancel()},
      {"javascript:alert(1)", Navigation::cancel()},
      {"relative/path", Navigation::cancel()},
  };
  // Kind and url are both compared, so a browser verdict with the wrong address fails too.
  for (const auto& c : cases) {
    EXPECT_EQ(BrainWeb::navigation(QUrl(QString::fromUtf8(c.target)), server, kOrigin), c.expected) << c.target;
  }
}

TEST(BrainWeb, SameOrigin) {
  const auto same = [](const char* a, const char* b) {
    return BrainWeb::sameOrigin(QUrl(QString::fromUtf8(a)), QUrl(QString::fromUtf8(b)));
  };
  // Host case does not matter, and the written port 443 equals the https default. In the next
  // line, 80 does the same for http.
  EXPECT_TRUE(same("https://Brain.Example:443/a", "https://brain.example/b"));
  EXPECT_TRUE(same("http://h/a", "http://h:80/b"));
  EXPECT_FALSE(same("http://h/a", "https://h/a"));
  EXPECT_FALSE(same("https://h:8443/a", "https://h/a"));
  EXPECT_FALSE(same("https://a/", "https://b/"));
  // Neither address has a scheme, host or port, and parts absent on both sides count as equal; the
  // paths are not compared.
  EXPECT_TRUE(same("/a", "/b"));
  EXPECT_FALSE(same("/a", "https://h/"));
  // custom has no default port, so the first address has none and the second has 1.
  EXPECT_FALSE(same("custom://h/", "custom://h:1/"));
}

TEST(BrainWeb, PassesHeader) {
  // The names come in mixed case on purpose, since the list they are checked against is lower
  // case.
  for (const char* dropped : {"Content-Length", "SET-COOKIE", "content-encoding", "Transfer-Encoding", "Connection", "keep-alive"}) {
    EXPECT_FALSE(BrainWeb::passesHeader(QString::fromUtf8(dropped))) << dropped;
  }
  EXPECT_TRUE(BrainWeb::passesHeader(u"Content-Type"));
  EXPECT_TRUE(BrainWeb::passesHeader(u"Cache-Control"));
}

}  // namespace
}  // namespace velmora::kit::brain
