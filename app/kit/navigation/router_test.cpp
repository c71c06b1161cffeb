/*
 * Checks the router without a window: what the launch values select, how requests raise flags and
 * counts, and how arrow keys move the page. The launch and arrow-key tests run tables with a fresh
 * router per row, while the request test keeps one router and relies on the order of its steps.
 */
#include "kit/navigation/router.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora::kit::window {
namespace {

// A name must match exactly, so a capital letter or a leading space falls back to the Wiki. The
// slug is kept whatever page is shown.
TEST(Router, FirstPageAndPageToOpenFromTheLaunchValues) {
  const struct {
    std::optional<QString> destination;
    std::optional<QString> openPage;
    Destination shown;
    QString pendingSlug;
  } cases[] = {
      {std::nullopt, std::nullopt, Destination::Wiki, ""},
      {"usage", std::nullopt, Destination::Usage, ""},
      {"Usage", std::nullopt, Destination::Wiki, ""},
      {"nowhere", std::nullopt, Destination::Wiki, ""},
      {" usage", std::nullopt, Destination::Wiki, ""},
      {"", std::nullopt, Destination::Wiki, ""},
      {std::nullopt, "getting-started", Destination::Wiki, "getting-started"},
      {"settings", "getting-started", Destination::Settings, "getting-started"},  // the slug waits for the Wiki
      {std::nullopt, " notes/today ", Destination::Wiki, " notes/today "},          // taken as written
  };
  for (const auto& c : cases) {
    const Router router(c.destination, c.openPage);
    SCOPED_TRACE(c.destination.value_or("(none)").toStdString());
    EXPECT_EQ(router.destination(), c.shown);
    EXPECT_EQ(router.pendingSlug(), c.pendingSlug);
    EXPECT_EQ(router.searchRequest(), 0);
    EXPECT_EQ(router.newNoteRequest(), 0);
    EXPECT_FALSE(router.pendingNewNote());
    EXPECT_FALSE(router.pendingSearch());
  }
}

TEST(Router, EveryRequestCountsAndShowsTheWiki) {
  // Starting away from the Wiki makes the first request change the page, which the page signal
  // count further down relies on.
  Router router(QStringLiteral("settings"));
  QSignalSpy requests(&router, &Router::requestsChanged);
  QSignalSpy pages(&router, &Router::destinationChanged);
  router.requestSearch();
  EXPECT_EQ(router.destination(), Destination::Wiki);
  EXPECT_TRUE(router.pendingSearch());
  EXPECT_EQ(router.searchRequest(), 1);
  router.requestSearch();  // before the Wiki took the first: the flag stays, the count moves
  EXPECT_TRUE(router.pendingSearch());
  EXPECT_EQ(router.searchRequest(), 2);
  router.requestNewNote();
  EXPECT_TRUE(router.pendingNewNote());
  EXPECT_TRUE(router.pendingSearch());
  EXPECT_EQ(router.newNoteRequest(), 1);
  // Two searches and one new note make three request signals; just the first request left
  // Settings, so the page signal came once.
  EXPECT_EQ(requests.count(), 3);
  EXPECT_EQ(pages.count(), 1);
  // The Wiki page takes them and clears the flags; the counters only grow.
  router.setPendingSearch(false);
  router.setPendingNewNote(false);
  // An empty slug is stored as none.
  router.setPendingSlug(QString());
  EXPECT_FALSE(router.pendingSearch());
  EXPECT_EQ(router.searchRequest(), 2);
}

TEST(Router, ArrowKeysWalkTheSidebarWithoutWrapping) {
  const struct {
    Destination from;
    Move move;
    // Equal to the starting page where the key must not move the selection.
    Destination to;
  } cases[] = {
      {Destination::Brain, Move::Down, Destination::Sessions},  // across the group boundary
      {Destination::Projects, Move::Down, Destination::Settings},
      {Destination::Settings, Move::Down, Destination::Settings},
      {Destination::Wiki, Move::Up, Destination::Wiki},
      {Destination::Sessions, Move::Up, Destination::Brain},
      {Destination::Ask, Move::Left, Destination::Ask},
      {Destination::Ask, Move::Right, Destination::Ask},
  };
  for (const auto& c : cases) {
    // A new router starts on the Wiki, so the row's page is set before the key is sent.
    Router router;
    router.setDestination(c.from);
    router.move(c.move);
    EXPECT_EQ(router.destination(), c.to) << destinationName(c.from).toStdString() << " " << int(c.move);
  }
}

}  // namespace
}  // namespace velmora::kit::window
