/*
 * Pins the exact routing text, byte for byte, and the result for each way the two defaults can be
 * present, absent, equal or different.
 */
#include "logs/sync/routing.hpp"

#include <gtest/gtest.h>

namespace velmora::logs {
namespace {

TEST(SyncRoutingText, TextIsCompactSortedAndChangesWithEveryInput) {
  AllowlistFile file;
  EXPECT_EQ(routing_text(std::nullopt, file), R"({"app_default":null,"default_workspace":null,"routes":[],"workspace":{}})");

  file.default_workspace = "ws-file";
  // "/w/b" goes in before "/w/a", yet the expected text lists "/w/a" first: workspace keys are
  // sorted.
  file.workspace["/w/b"] = "team";
  file.workspace["/w/a"] = "caf\u00e9";
  route::Route owner;
  owner.remote_owner = "acme";
  owner.workspace = "acme-ws";
  route::Route glob;
  glob.folder_glob = "svc-*";
  glob.host = "git.example";
  glob.workspace = "svc";
  // Unlike the keys, routes stay in list order, and the fields a route leaves unset do not appear
  // in its object.
  file.routes = {owner, glob};
  EXPECT_EQ(routing_text("ws-app", file),
            "{\"app_default\":\"ws-app\",\"default_workspace\":\"ws-file\",\"routes\":[{\"remote_owner\":\"acme\","
            "\"workspace\":\"acme-ws\"},{\"folder_glob\":\"svc-*\",\"host\":\"git.example\",\"workspace\":\"svc\"}],"
            "\"workspace\":{\"/w/a\":\"caf\u00e9\",\"/w/b\":\"team\"}}");
  EXPECT_NE(routing_text(std::nullopt, file), routing_text("ws-app", file));
}

TEST(SyncRoutingText, ExpectedDefaultWorkspace) {
  using Kind = ExpectedDefault::Kind;
  EXPECT_EQ(expected_default(std::nullopt, std::nullopt), ExpectedDefault{});
  EXPECT_EQ(expected_default(std::nullopt, "f"), (ExpectedDefault{Kind::Id, "f"}));
  EXPECT_EQ(expected_default("a", std::nullopt), (ExpectedDefault{Kind::Id, "a"}));
  EXPECT_EQ(expected_default("a", "a"), (ExpectedDefault{Kind::Id, "a"}));
  // Only the kind is compared, as a conflict names no single workspace.
  EXPECT_EQ(expected_default("a", "f").kind, Kind::Conflicting);
}

}  // namespace
}  // namespace velmora::logs
