#include "kit/api/testing/log_capture.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/brain/brain_access.hpp"
#include "kit/platform/testing/platform_doubles.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::brain {
namespace {

using namespace std::chrono_literals;

struct BrainNavigationCase {
  const char* target;  // "{origin}" stands for the forwarder's own origin
  bool stays;
  const char* opened;  // "" when nothing opens
};

const BrainNavigationCase kBrainNavigationCases[] = {
    {"{origin}/brain", true, ""},
    {"{origin}/brain.html", true, ""},
    {"about:blank", true, ""},
    {"{origin}/wiki/x?y=1", false, "https://brain.test/base/wiki/x?y=1"},
    {"https://docs.example.test/a", false, "https://docs.example.test/a"},
    {"HTTP://docs.example.test/", false, "http://docs.example.test/"},
    {"mailto:team@example.test", false, "mailto:team@example.test"},
    {"http://127.0.0.1:1/brain", false, "http://127.0.0.1:1/brain"},  // another port is not the page
    {"file:///etc/passwd", false, ""},
    {"javascript:alert(1)", false, ""},
    {"velmora://page/x", false, ""},
    {"data:text/html,<b>x</b>", false, ""},
};

using Route = BrainAccess::Route;

// Every address meant for the browser is checked against the link the user acted on; here it
// was that link.
TEST(BrainAccess, NavigationsStayOpenOutsideOrAreDropped) {
  testing::RecordingUrlOpener opener;
  BrainAccess access([] { return BrainTarget{QUrl("https://brain.test/base/"), QStringLiteral("t")}; }, std::nullopt,
                     opener);
  const PageOrigin origin{4242};
  for (const auto& c : kBrainNavigationCases) {
    const QUrl target(QString::fromUtf8(c.target).replace(QStringLiteral("{origin}"), origin.url().toString()));
    for (const bool newWindow : {false, true}) {
      opener.opened.clear();
      BrowserGate gate;
      gate.userActed();
      const Route route = newWindow ? access.requestNewWindow(target, origin, gate, true)
                                    : access.followNavigation(target, origin, gate, true);
      EXPECT_EQ(route == Route::Stay, c.stays && !newWindow) << c.target;
      if (route == Route::CheckLink) access.openIfActedOn(target, origin, target.toString(), 0ms, gate);
      const QList<QUrl> expected = *c.opened ? QList<QUrl>{QUrl(QString::fromUtf8(c.opened))} : QList<QUrl>{};
      EXPECT_EQ(opener.opened, expected) << c.target << (newWindow ? " (new window)" : "");
    }
  }
}

// One page load once sent three outside addresses to the browser.
TEST(BrainAccess, OnlyAClickOfTheUserLetsAnAddressBeCheckedAndOnlyOnce) {
  testing::RecordingUrlOpener opener;
  BrainAccess access([] { return BrainTarget{QUrl("https://brain.test/"), QStringLiteral("t")}; }, std::nullopt, opener);
  const PageOrigin origin{4242};
  const QUrl outside("https://docs.example.test/a?token=x");
  BrowserGate gate;
  const testing::LogCapture log;
  EXPECT_EQ(access.followNavigation(outside, origin, gate, true), Route::Drop);
  EXPECT_EQ(access.requestNewWindow(outside, origin, gate, true), Route::Drop);
  EXPECT_EQ(access.followNavigation(outside, origin, gate, false), Route::Drop);
  EXPECT_EQ(log.text().count(u"velmora.kit.brain brain page: not opened in the browser, no click of the user led there: "
                             "https://docs.example.test\n"),
            3)
      << log.text().toStdString();

  gate.userActed();
  EXPECT_EQ(access.followNavigation(outside, origin, gate, false), Route::Drop);  // the page's own doing uses nothing up
  EXPECT_EQ(access.followNavigation(origin.url().resolved(QUrl("/brain")), origin, gate, true), Route::Stay);
  EXPECT_EQ(access.followNavigation(outside, origin, gate, true), Route::CheckLink);
  EXPECT_EQ(access.followNavigation(outside, origin, gate, true), Route::Drop);
  EXPECT_EQ(access.requestNewWindow(outside, origin, gate, true), Route::Drop);
  EXPECT_TRUE(opener.opened.isEmpty());
}

// The engine calls a page's script going elsewhere a link click: only the link the user's act
// was on opens, and only when that act is the one that let the address through. A link the
// page held back from a click once opened seconds later, after a click on a scroll bar's
// arrow.
TEST(BrainAccess, OnlyTheLinkOfTheActThatLedThereOpens) {
  const PageOrigin origin{4242};
  const QString guide = QStringLiteral("https://docs.example.test/guide");
  const QString notOnIt = QStringLiteral("the user's click was not on that link");
  const QString notThatAct = QStringLiteral("the user's click on that link was not the one that led there");
  const struct {
    const char* what;
    QString target;
    QString actedOn;
    std::chrono::milliseconds sinceAct;  // by the page's clock; the admitted act was 100 ms ago
    bool opens;
    QString logged;  // why an address meant for the browser did not open
  } cases[] = {
      {"the link clicked", guide, guide, 60ms, true, {}},
      {"the link clicked 8 s before the click that led there", guide, guide, 8100ms, false, notThatAct},
      {"the link, with no act seen", guide, guide, -1ms, false, notThatAct},
      {"the page's own address after a click on no link", QStringLiteral("https://elsewhere.test/x"), {}, 60ms, false,
       notOnIt},
      {"the page's own address after a click on a link", QStringLiteral("https://elsewhere.test/x"), guide, 60ms, false,
       notOnIt},
      {"a page link, clicked", origin.url().toString() + QStringLiteral("/wiki/x"),
       origin.url().toString() + QStringLiteral("/wiki/x"), 60ms, true, {}},
      {"a refused address, clicked", QStringLiteral("javascript:alert(1)"), QStringLiteral("javascript:alert(1)"), 60ms,
       false, {}},
  };
  for (const auto& c : cases) {
    testing::RecordingUrlOpener opener;
    BrainAccess access([] { return BrainTarget{QUrl("https://brain.test/"), QStringLiteral("t")}; }, std::nullopt,
                       opener);
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    BrowserGate gate([&now] { return now; });
    gate.userActed();
    ASSERT_TRUE(gate.admit(true));
    now += 100ms;
    const testing::LogCapture log;
    access.openIfActedOn(QUrl(c.target), origin, c.actedOn, c.sinceAct, gate);
    EXPECT_EQ(opener.opened.size(), c.opens ? 1 : 0) << c.what;
    for (const QString& reason : {notOnIt, notThatAct}) {
      EXPECT_EQ(log.text().contains(reason), reason == c.logged) << c.what << ": " << log.text().toStdString();
    }
  }
}

TEST(BrainAccess, EachViewGetsItsOwnListeningForwarder) {
  testing::RecordingUrlOpener opener;
  BrainAccess access([] { return std::optional<BrainTarget>(); }, QStringLiteral("/nonexistent"), opener);
  const auto first = access.openForwarder();
  const auto second = access.openForwarder();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->origin().port, 0);
  EXPECT_NE(first->origin().port, second->origin().port);
  EXPECT_NE(first->secret(), second->secret());
  EXPECT_EQ(first->secret().size(), 64);
}

}  // namespace
}  // namespace velmora::kit::brain
