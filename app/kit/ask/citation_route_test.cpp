/*
 * Checks citationRoute against a table of addresses, with one fixed server, comparing the kind of
 * route and both of its targets.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/ask/citation_route.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::ask {
namespace {

using Kind = CitationRoute::Kind;

struct CitationCase {
  const char* url;  // nullptr: no address
  Kind kind;
  // The slug for Wiki and the full address for Browser; not used for Disabled.
  const char* slugOrURL;
};

// Upper case and an explicit port 443 still match the server's origin, while http or port 8443
// make it another one. An empty slug item falls back to the path, so "wiki?slug=" gives the page
// "wiki". A lone "/" belongs to the server but has neither a page name nor a scheme for the
// browser, so it leads nowhere.
const CitationCase kCitationCases[] = {
    {nullptr, Kind::Disabled, ""},
    {"", Kind::Disabled, ""},
    {"https://brain.test/wiki?slug=onboarding", Kind::Wiki, "onboarding"},
    {"https://elsewhere.test/read?slug=caf%C3%A9", Kind::Wiki, "caf\u00e9"},
    {"https://brain.test/wiki/pages/release-notes", Kind::Wiki, "release-notes"},
    {"HTTPS://Brain.Test:443/w/x", Kind::Wiki, "x"},
    {"/wiki/roadmap", Kind::Wiki, "roadmap"},
    {"roadmap", Kind::Wiki, "roadmap"},
    {"https://brain.test/", Kind::Browser, "https://brain.test/"},
    {"https://brain.test/wiki?slug=", Kind::Wiki, "wiki"},
    // Another origin's path names no page of ours.
    {"https://docs.example.test/guide/setup", Kind::Browser, "https://docs.example.test/guide/setup"},
    {"http://brain.test/wiki/x", Kind::Browser, "http://brain.test/wiki/x"},
    {"https://brain.test:8443/wiki/x", Kind::Browser, "https://brain.test:8443/wiki/x"},
    {"mailto:team@example.test", Kind::Browser, "mailto:team@example.test"},
    {"javascript:alert(1)", Kind::Disabled, ""},
    {"file:///etc/passwd", Kind::Disabled, ""},
    {"velmora://page/x", Kind::Disabled, ""},
    {"/", Kind::Disabled, ""},
    {"http://[broken", Kind::Disabled, ""},
};

TEST(CitationRoute, EachAddressGoesToTheWikiTheBrowserOrNowhere) {
  const QUrl server("https://brain.test");
  for (const auto& c : kCitationCases) {
    const auto url = c.url ? std::optional(QString::fromUtf8(c.url)) : std::nullopt;
    const CitationRoute route = citationRoute(url, server);
    const char* label = c.url ? c.url : "(none)";
    EXPECT_EQ(route.kind, c.kind) << label;
    const QString expected = QString::fromUtf8(c.slugOrURL);
    // The target that does not belong to the kind has to stay empty.
    EXPECT_EQ(route.slug, c.kind == Kind::Wiki ? expected : QString()) << label;
    EXPECT_EQ(route.url, c.kind == Kind::Browser ? QUrl(expected) : QUrl()) << label;
  }
}

}  // namespace
}  // namespace velmora::kit::ask
