/*
 * Runs answer on hand-made heads and small file tables, with no socket or network. The helpers
 * supply a valid host, method and token, so most tests vary only the rest of the path; the order
 * test builds its own heads to break several rules at once.
 */
#include "view/route.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace velmora::view {
namespace {

// As long as a real run token, so the path offsets match those in use.
const std::string kToken(64, 'f');
constexpr std::string_view kPage = R"(<html><meta name="vl-api" content="" /><script>x</script></html>)";

// Echoes the requested path as the body, which lets a test see what reached the upstream.
struct NoUpstream final : Upstream {
  Result<api::Reply> fetch(std::string_view path) const override { return api::Reply{200, std::string(path)}; }
};

// The server keeps only a span, so the caller's files must outlive it. The reply deadline keeps
// its default.
Server server_with(std::span<const WebFile> files) {
  return Server{kToken, "https://api.example", std::make_shared<NoUpstream>(), 4242, files};
}

// The host repeats the port set in server_with; if they differ, every request ends in 403.
Reply get(const Server& server, std::string target) {
  return answer(server, Head{"GET", std::move(target), "127.0.0.1:4242"});
}

TEST(ViewRoute, ServesTableFilesByExactNameWithTheirType) {
  const std::array<WebFile, 3> files{{
      {"assets/a.js", "js!"},
      {"assets/x.bin", "\x00\x01"},
      {"brain.html", kPage},
  }};
  const Server server = server_with(files);
  Reply reply = get(server, "/" + kToken + "/assets/a.js?v=1");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(reply.body, "js!");
  EXPECT_EQ(get(server, "/" + kToken + "/assets/x.bin").content_type, "application/octet-stream");
  // Names match by exact case, so "A.js" does not find "a.js".
  EXPECT_EQ(get(server, "/" + kToken + "/assets/A.js").status, 404);
  // An upstream fetch would have echoed the path, so this body shows that none was made.
  EXPECT_EQ(get(server, "/" + kToken + "/v1/anything").body, "not found") << "every /v1 path goes to the forwarder";
  EXPECT_EQ(get(server, "/" + kToken + "/v1/workspaces/me").body, "/v1/workspaces/me");
  // Sharing the first letters with /v1 is not enough: "v1x" is looked up as a file and not found.
  EXPECT_EQ(get(server, "/" + kToken + "/v1x").status, 404);
}

TEST(ViewRoute, PageAnswerPointsTheApiMetaTagAtTheToken) {
  const std::array<WebFile, 1> files{{{"brain.html", kPage}}};
  // All of these name the page: nothing after the token, a bare slash, the file name, repeated
  // slashes and an ignored query.
  for (const std::string rest : {"", "/", "/brain.html", "///brain.html", "/?q=1"}) {
    const Reply reply = get(server_with(files), "/" + kToken + rest);
    EXPECT_EQ(reply.status, 200) << rest;
    EXPECT_EQ(reply.content_type, "text/html; charset=utf-8");
    EXPECT_EQ(reply.body, R"(<html><meta name="vl-api" content="/)" + kToken + R"(" /><script>x</script></html>)");
  }
}

TEST(ViewRoute, BrokenEmbeddedPagesGive500) {
  struct Case {
    std::vector<WebFile> files;
    std::string message;
  };
  // Each copy holds the tag once, so the joined page holds it twice and must be refused.
  const std::string twice = std::string(kPage) + std::string(kPage);
  const Case cases[] = {
      {{}, "the embedded page is missing"},
      {{{"brain.htm", kPage}}, "the embedded page is missing"},
      {{{"brain.html", "<meta name=\"vl-api\" content=\"\" />\xff"}}, "the embedded page is not UTF-8"},
      {{{"brain.html", "<meta name=\"vl-api\" content=\"x\" />"}}, "the embedded page has no API meta tag to point"},
      {{{"brain.html", twice}}, "the embedded page has no API meta tag to point"},
  };
  for (const auto& c : cases) {
    const Reply reply = get(server_with(c.files), "/" + kToken + "/");
    EXPECT_EQ(reply.status, 500) << c.message;
    EXPECT_EQ(reply.body, c.message);
  }
}

// The requests break more than one rule, so the status tells which check ran first: the first is
// wrong in host, method and token and gets 403, and fixing the host alone moves it to 405.
TEST(ViewRoute, ChecksComeInOrderHostMethodToken) {
  const Server server = server_with({});
  EXPECT_EQ(answer(server, Head{"POST", "/nope", "evil:4242"}).status, 403);
  EXPECT_EQ(answer(server, Head{"POST", "/nope", "LocalHost:4242"}).status, 405);
  EXPECT_EQ(answer(server, Head{"GET", "/nope", "localhost:4242"}).status, 404);
  EXPECT_EQ(answer(server, Head{"GET", "/" + kToken + "/index.html", "127.0.0.1:4243"}).status, 403);
  // Methods are compared by exact case, so "get" is not GET.
  EXPECT_EQ(answer(server, Head{"get", "/" + kToken + "/index.html", "127.0.0.1:4242"}).status, 405);
}

TEST(ViewRoute, RedirectsWebApplicationPagesKeepingOnlyPlainQueries) {
  // With an empty table no name can be served locally, which leaves a redirect or 404.
  const Server server = server_with({});
  struct Case {
    std::string rest;
    std::optional<std::string> location;
  };
  // An empty query loses its "?", and a comma makes the query not plain. Capitals, underscores and
  // inner slashes in the name rule out a redirect.
  const Case cases[] = {
      {"/index.html?x=1", "https://api.example/index.html?x=1"},
      {"/settings.html?", "https://api.example/settings.html"},
      {"/my-page.v2.html", "https://api.example/my-page.v2.html"},
      {"/index.html?x=a,b", "https://api.example/index.html"},
      {"/Index.html", std::nullopt},
      {"/a/b.html", std::nullopt},
      {"/index_1.html", std::nullopt},
      {"/index.htm", std::nullopt},
  };
  for (const auto& c : cases) {
    const Reply reply = get(server, "/" + kToken + c.rest);
    EXPECT_EQ(reply.status, c.location ? 302 : 404) << c.rest;
    EXPECT_EQ(reply.location, c.location) << c.rest;
  }
}

}  // namespace
}  // namespace velmora::view
