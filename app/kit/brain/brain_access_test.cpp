#include "kit/api/testing/log_capture.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/brain/brain_access.hpp"
#include "kit/platform/testing/platform_doubles.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::brain {
namespace {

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
      if (newWindow) {
        access.requestNewWindow(target, origin, gate, true);
      } else {
        EXPECT_EQ(access.followNavigation(target, origin, gate, true), c.stays) << c.target;
      }
      const QList<QUrl> expected = *c.opened ? QList<QUrl>{QUrl(QString::fromUtf8(c.opened))} : QList<QUrl>{};
      EXPECT_EQ(opener.opened, expected) << c.target << (newWindow ? " (new window)" : "");
    }
  }
}

// One page load once sent three outside addresses to the browser.
TEST(BrainAccess, OnlyAClickOfTheUserOpensTheBrowserAndOnlyOnce) {
  testing::RecordingUrlOpener opener;
  BrainAccess access([] { return BrainTarget{QUrl("https://brain.test/"), QStringLiteral("t")}; }, std::nullopt, opener);
  const PageOrigin origin{4242};
  const QUrl outside("https://docs.example.test/a?token=x");
  BrowserGate gate;
  const testing::LogCapture log;
  EXPECT_FALSE(access.followNavigation(outside, origin, gate, true));
  access.requestNewWindow(outside, origin, gate, true);
  access.followNavigation(outside, origin, gate, false);
  EXPECT_TRUE(opener.opened.isEmpty());
  EXPECT_EQ(log.text().count(u"velmora.kit.brain brain page: not opened in the browser, no click of the user led there: "
                             "https://docs.example.test\n"),
            3)
      << log.text().toStdString();

  gate.userActed();
  access.followNavigation(outside, origin, gate, false);  // the page's own doing uses nothing up
  EXPECT_TRUE(access.followNavigation(origin.url().resolved(QUrl("/brain")), origin, gate, true));
  access.followNavigation(outside, origin, gate, true);
  access.followNavigation(outside, origin, gate, true);
  access.requestNewWindow(outside, origin, gate, true);
  EXPECT_EQ(opener.opened, QList<QUrl>{outside});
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
