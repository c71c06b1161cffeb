/*
 * Checks the router without a window: names and titles against the full page list, launch values,
 * and the one-shot requests. Listing the pages in order also catches a page added, dropped or
 * moved in allDestinations.
 */
#include "kit/bar/router.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::bar {
namespace {

TEST(Router, PagesByNameWithTheirTitles) {
  QStringList names;
  QStringList titles;
  for (Destination destination : allDestinations) {
    names << destinationName(destination);
    titles << destinationTitle(destination);
    // The round trip would fail if two pages shared a name, since the lookup returns the first
    // match.
    EXPECT_EQ(destinationNamed(destinationName(destination)), destination);
  }
  EXPECT_EQ(names, (QStringList{"wiki", "ask", "timeline", "usage", "brain", "sessions", "projects", "settings"}));
  EXPECT_EQ(titles, (QStringList{"Wiki", "Ask", "Agent Sessions", "Usage", "Brain", "Recent Sessions",
                                 "Projects & Sync", "Settings"}));
  EXPECT_EQ(Router(QStringLiteral("usage")).destination(), Destination::Usage);
  // Launch names are case-sensitive, so "Usage" is as unknown as "nowhere" and both fall back to
  // the Wiki.
  EXPECT_EQ(Router(QStringLiteral("Usage")).destination(), Destination::Wiki);
  EXPECT_EQ(Router(QStringLiteral("nowhere")).destination(), Destination::Wiki);
  EXPECT_EQ(Router(std::nullopt, QStringLiteral("readme")).pendingSlug(), "readme");
}

TEST(Router, EveryRequestCountsAndShowsTheWiki) {
  Router router(QStringLiteral("settings"));
  int requests = 0;
  QObject::connect(&router, &Router::requestsChanged, [&] { ++requests; });
  router.requestNewNote();
  router.requestNewNote();
  EXPECT_EQ(router.destination(), Destination::Wiki);
  EXPECT_EQ(router.newNoteRequest(), 2);
  EXPECT_TRUE(router.pendingNewNote());
  router.setDestination(Destination::Usage);
  router.requestSearch();
  EXPECT_EQ(router.destination(), Destination::Wiki);
  EXPECT_EQ(router.searchRequest(), 1);
  // Two note requests and one search make 3; the setDestination() between them emits
  // destinationChanged instead.
  EXPECT_EQ(requests, 3);
}

}  // namespace
}  // namespace velmora::kit::bar
