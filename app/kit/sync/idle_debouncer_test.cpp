/*
 * Checks the debouncer with fixed times around t0 instead of a real clock, so the edges of the
 * default 120 second idle time are exact.
 */
#include "kit/sync/idle_debouncer.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::sync {
namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

TEST(IdleDebouncer, RecordsOnlyTranscriptsAndNeverMovesBack) {
  IdleDebouncer d;
  d.touch(QStringLiteral("/x/notes.txt"), t0);
  EXPECT_TRUE(d.pending.empty());
  d.touch(QStringLiteral("/x/Session.JSONL"), t0.addSecs(30));
  d.touch(QStringLiteral("/x/Session.JSONL"), t0.addSecs(10));
  EXPECT_EQ(d.pending.at(QStringLiteral("/x/Session.JSONL")), t0.addSecs(30));
  // The later change at 30 plus 120 idle seconds gives 150.
  EXPECT_EQ(d.nextDue(), t0.addSecs(150));
}

TEST(IdleDebouncer, HandsOutQuietPathsOnceOldestFirst) {
  IdleDebouncer d;
  EXPECT_EQ(d.nextDue(), std::nullopt);
  d.touch(QStringLiteral("/b.jsonl"), t0);
  d.touch(QStringLiteral("/a.jsonl"), t0);
  d.touch(QStringLiteral("/old.jsonl"), t0.addSecs(-10));
  d.touch(QStringLiteral("/new.jsonl"), t0.addSecs(100));
  // The old file has been quiet for 129 seconds, the two changed at t0 for only 119.
  EXPECT_EQ(d.takeDue(t0.addSecs(119)), QStringList{"/old.jsonl"});
  EXPECT_EQ(d.takeDue(t0.addSecs(120)), (QStringList{"/a.jsonl", "/b.jsonl"}));
  EXPECT_EQ(d.takeDue(t0.addSecs(120)), QStringList{});
  // The new file, quiet for 20 seconds, is still pending.
  EXPECT_EQ(d.pending.size(), 1u);
}

}  // namespace
}  // namespace velmora::kit::sync
