#include "logs/sync/unchanged.hpp"

#include <gtest/gtest.h>

namespace velmora::logs {
namespace {

TEST(SyncUnchanged, SameStampAndRoutingAndTheDetailStillInForce) {
  AllowlistFile file;
  file.allowed = {"/w/app", "/w/lib"};
  file.detail["/w/lib"] = Detail::Summary;

  LedgerEntry entry;
  entry.size = 10;
  entry.mtime_secs = 20;
  entry.mtime_nanos = 30;
  entry.routing = "R";
  entry.detail = Detail::Full;
  entry.cwds = {"/w/app/sub"};
  const FileStamp same{10, 20, 30};
  UnchangedTest unchanged(file, "R");

  EXPECT_TRUE(unchanged(entry, same));
  EXPECT_FALSE(unchanged(entry, FileStamp{11, 20, 30}));
  EXPECT_FALSE(unchanged(entry, FileStamp{10, 21, 30}));
  EXPECT_FALSE(unchanged(entry, FileStamp{10, 20, 31}));
  EXPECT_FALSE(UnchangedTest(file, "other routing")(entry, same));

  // The detail now in force is the smallest level of the recorded folders.
  entry.cwds = {"/w/app", "/w/lib/x"};
  EXPECT_FALSE(unchanged(entry, same));
  entry.detail = Detail::Summary;
  EXPECT_TRUE(unchanged(entry, same));

  // A folder no longer opted in, or none recorded: nothing to send again.
  entry.detail = Detail::Messages;
  entry.cwds = {"/w/app", "/w/gone"};
  EXPECT_TRUE(unchanged(entry, same));
  entry.cwds.clear();
  EXPECT_TRUE(unchanged(entry, same));
}

}  // namespace
}  // namespace velmora::logs
